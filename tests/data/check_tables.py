"""texts.tsv, geometry.tsv and playthrough.tsv read back as they are written, follow their
conventions, and hold together.

    /usr/bin/python3 -B tests/data/check_tables.py
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import tables  # noqa: E402

KEYS = (["notice", "instruction.first", "instruction.A", "instruction.B", "instruction.C"]
        + [f"reveal.{i}" for i in range(1, 15)])


def data_lines(path):
    with open(path, encoding="utf-8") as table:
        return [line.rstrip("\n") for line in table if line.strip() and not line.startswith("#")]


class Files(unittest.TestCase):
    def test_texts_round_trip(self):
        texts = tables.read_texts()
        self.assertEqual(tables.format_texts(texts), data_lines(tables.TEXTS))

    def test_geometry_round_trips(self):
        boxes = tables.read_geometry()
        self.assertEqual(tables.format_geometry(boxes), data_lines(tables.GEOMETRY))

    def test_texts_hold_every_key_once_in_order(self):
        self.assertEqual(list(tables.read_texts()), KEYS)

    def test_the_reveal_reads_every_field_but_the_first(self):
        # The two first fields are numbers; only the second is read back.
        texts = tables.read_texts()
        used = {p for key in KEYS if key.startswith("reveal.") for p in texts[key].parts if isinstance(p, int)}
        self.assertEqual(used, set(range(2, 12)))

    def test_texts_keep_what_is_easily_lost(self):
        texts = tables.read_texts()
        first = texts["instruction.first"].fill()
        self.assertEqual(first.count("\n"), 3)
        self.assertIn("écrivez \nn'importe quel \n", first)  # trailing spaces before the breaks
        self.assertIn("Près de  3 et 7", texts["instruction.A"].fill())  # doubled spaces
        self.assertIn("d`avance", texts["instruction.A"].fill())  # the grave accent as an apostrophe
        self.assertEqual(texts["reveal.11"].fill({9: "X", 7: "Y"}), '"X" est celle qui va bien avec Y')
        self.assertEqual((texts["reveal.5"].caption, texts["reveal.5"].icon), ("Verolune", None))

    def test_the_playthrough_plays_every_stage_and_dialog_in_order(self):
        play = tables.read_playthrough()
        self.assertEqual(play.notice, "notice")
        self.assertEqual([key for _, key in play.stages], KEYS[1:5])
        self.assertEqual(play.dialogs, KEYS[5:])
        fields = [n for filled, _ in play.stages for n in filled] + list(play.last_fields)
        self.assertEqual(sorted(fields), list(tables.FIELDS))
        self.assertTrue(all(answer.isascii() for answer in play.keyboard.values()))
        self.assertEqual(play.about, "Form2")

    def test_windows_come_first_and_controls_fit_their_parent(self):
        boxes = tables.read_geometry()
        windows = [b for b in boxes.values() if b.parent is None]
        self.assertEqual([b.control for b in windows], ["Form1", "Form2"])
        self.assertEqual(list(boxes.values())[:2], windows)
        for b in boxes.values():
            if b.parent is None:
                continue
            parent = boxes[(b.window, b.parent)]
            with self.subTest(control=f"{b.window}.{b.control}"):
                self.assertGreaterEqual(min(b.left, b.top), 0)
                self.assertLessEqual(b.left + b.width, parent.width)
                self.assertLessEqual(b.top + b.height, parent.height)


class Conventions(unittest.TestCase):
    def test_escapes_and_fields(self):
        cases = [
            ("plain", ("plain",)),
            (r"a\nb", ("a\nb",)),
            (r"a\tb", ("a\tb",)),
            (r"back\\slash", ("back\\slash",)),
            (r"\\n stays a backslash and an n", ("\\n stays a backslash and an n",)),
            ("{3} et {11}", (3, " et ", 11)),
            ("{braces} {} {1", ("{braces} {} {1",)),
            ('"{8}"', ('"', 8, '"')),
        ]
        for raw, parts in cases:
            with self.subTest(raw=raw):
                self.assertEqual(tables.parse_text(raw), parts)
                self.assertEqual(tables.format_text(parts), raw)

    def test_fields_are_put_in_one_pass(self):
        text = tables.Text("c", None, tables.parse_text(r"{1}\n{2}{1}"))
        fields = {1: "{2}", 2: r"\n {1}"}
        self.assertEqual(text.fill(fields), "{2}\n\\n {1}{2}")

    def test_what_the_format_refuses(self):
        for raw in (r"\x", "ends in \\", "{0}", "{12}"):
            with self.subTest(raw=raw):
                with self.assertRaises(tables.TableError):
                    tables.parse_text(raw)
        # A literal {N} could not be told from a field.
        with self.assertRaises(tables.TableError):
            tables.format_text(("say {3}",))

    def test_bad_lines_name_their_place(self):
        cases = [
            ("notice\tInformation\tInformation\n", tables.read_texts, ":1: 3 fields"),
            ("# comment\n\nk\tc\t-\ta  b\tc\n", tables.read_texts, ":3: 5 fields"),
            ("k\tc\t-\tx\nk\tc\t-\ty\n", tables.read_texts, ":2: k again"),
            ("k\t\t-\tx\n", tables.read_texts, ":1: an empty caption"),
            ("k\tc\t-\tbad \\q\n", tables.read_texts, ":1: unknown escape"),
            ("F\tF\t-\t0\t0\t10\t10\nF\tB\tP\t0\t0\t1\t1\n", tables.read_geometry, ":2: the parent P"),
            ("F\tF\tX\t0\t0\t10\t10\n", tables.read_geometry, ":1: a window's parent"),
            ("F\tF\t-\t0\t0\tten\t10\n", tables.read_geometry, ":1: left, top"),
            ("answer\t1\t4\t4\n", tables.read_playthrough, ":1: wanted a notice row"),
            ("notice\t-\tnone\t-\n", tables.read_playthrough, ":1: none is not a key"),
            ("notice\t-\tnotice\t-\nshows\t-\tinstruction.first\t-\nanswer\t12\tx\tx\n",
             tables.read_playthrough, ":3: field 12"),
        ]
        for content, read, message in cases:
            with self.subTest(content=content):
                with tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8") as table:
                    table.write(content)
                    table.flush()
                    with self.assertRaisesRegex(tables.TableError, message):
                        read(table.name)


if __name__ == "__main__":
    unittest.main()
