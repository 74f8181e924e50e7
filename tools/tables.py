"""The expected texts, the designed geometry and the typical play-through,
from tests/data/texts.tsv, geometry.tsv and playthrough.tsv (their format is
told at the top of each). The real-window scenarios, the environment check
and the benchmarks read them instead of keeping copies of their own.

Standard library only; Debian's /usr/bin/python3 runs it.
"""

import collections
import functools
import os
import re

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests", "data")
TEXTS = os.path.join(DATA, "texts.tsv")
GEOMETRY = os.path.join(DATA, "geometry.tsv")
PLAYTHROUGH = os.path.join(DATA, "playthrough.tsv")
FIELDS = range(1, 12)
NONE = "-"

# Window captions are not in the tables; these are the only copies the
# Python side keeps.
CAPTIONS = {"Form1": "Verolune!", "Form2": "À Propos de...."}

_ESCAPES = {"n": "\n", "\\": "\\", "t": "\t"}
_PLACEHOLDER = re.compile(r"\{(\d+)\}")


class TableError(ValueError):
    pass


def parse_text(raw):
    """A text field as parts: strings, and field numbers where {N} stands."""
    parts, chars = [], []
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == "\\":
            escaped = raw[i + 1:i + 2]
            if escaped not in _ESCAPES:
                raise TableError(f"unknown escape \\{escaped} at character {i + 1}")
            chars.append(_ESCAPES[escaped])
            i += 2
            continue
        placeholder = _PLACEHOLDER.match(raw, i) if c == "{" else None
        if placeholder:
            number = int(placeholder.group(1))
            if number not in FIELDS:
                raise TableError(f"{{{number}}} at character {i + 1}: fields are numbered 1 to 11")
            if chars:
                parts.append("".join(chars))
                chars = []
            parts.append(number)
            i = placeholder.end()
            continue
        chars.append(c)
        i += 1
    if chars:
        parts.append("".join(chars))
    return tuple(parts)


def format_text(parts):
    """The field parse_text reads back as `parts`."""
    raw = "".join(f"{{{p}}}" if isinstance(p, int) else
                  p.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t") for p in parts)
    if parse_text(raw) != tuple(parts):
        raise TableError(f"{parts!r} cannot be written: a literal {{N}} would read back as a field")
    return raw


class Text(collections.namedtuple("Text", "caption icon parts")):
    """One entry of texts.tsv; caption and icon are None where the file says "-"."""

    def fill(self, fields=None):
        """The text with each {N} replaced by fields[N], whatever that holds."""
        return "".join(fields[p] if isinstance(p, int) else p for p in self.parts)


Box = collections.namedtuple("Box", "window control parent left top width height")


def _rows(path, width):
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != width:
                raise TableError(f"{path}:{number}: {len(fields)} fields; wanted {width}, one tab between each")
            yield number, fields


def read_texts(path=TEXTS):
    """key -> Text, in the file's order."""
    texts = {}
    for number, (key, caption, icon, raw) in _rows(path, 4):
        if key in texts:
            raise TableError(f"{path}:{number}: {key} again")
        if not caption or not icon:
            raise TableError(f"{path}:{number}: an empty caption or icon; \"{NONE}\" says there is none")
        try:
            parts = parse_text(raw)
        except TableError as error:
            raise TableError(f"{path}:{number}: {error}")
        texts[key] = Text(None if caption == NONE else caption, None if icon == NONE else icon, parts)
    return texts


def format_texts(texts):
    """The data lines of texts.tsv for `texts`, as read_texts gives them."""
    return [f"{key}\t{t.caption or NONE}\t{t.icon or NONE}\t{format_text(t.parts)}" for key, t in texts.items()]


def read_geometry(path=GEOMETRY):
    """(window, control) -> Box, in the file's order; a window's own box is
    (window, window), its parent None."""
    boxes = {}
    for number, (window, control, parent, *values) in _rows(path, 7):
        where = f"{path}:{number}"
        if (window, control) in boxes:
            raise TableError(f"{where}: {window} {control} again")
        if control == window:
            if parent != NONE:
                raise TableError(f"{where}: a window's parent is \"{NONE}\"")
        elif parent != window and (window, parent) not in boxes:
            raise TableError(f"{where}: the parent {parent} is not a control of {window} listed before")
        if not all(re.fullmatch(r"-?\d+", v) for v in values):
            raise TableError(f"{where}: left, top, width and height are whole numbers")
        boxes[(window, control)] = Box(window, control, None if parent == NONE else parent, *map(int, values))
    return boxes


def format_geometry(boxes):
    return ["\t".join(map(str, (b.window, b.control, b.parent or NONE, b.left, b.top, b.width, b.height)))
            for b in boxes.values()]


# The play-through as its rows give it: the stages are (fields answered,
# texts.tsv key the instruction box then says), the first with no fields.
Play = collections.namedtuple("Play", "notice stages answers keyboard suite last_fields dialogs quitter about ciao")


def read_playthrough(path=PLAYTHROUGH, keys=None):
    """The rows of playthrough.tsv as a Play, checked to follow its order."""
    rows = list(_rows(path, 4))
    keys = keys if keys is not None else texts()
    answers, keyboard, pending, stages, dialogs = {}, {}, [], [], []
    at = 0

    def take(step, what):
        nonlocal at
        if at >= len(rows) or rows[at][1][0] != step:
            where = f"{path}:{rows[at][0]}" if at < len(rows) else f"{path}: at the end"
            raise TableError(f"{where}: wanted a {step} row ({what})")
        number, row = rows[at]
        at += 1
        for key in row[2:3]:
            if key != NONE and step in ("notice", "shows", "dialog", "press") and key not in keys:
                raise TableError(f"{path}:{number}: {key} is not a key of texts.tsv")
        return number, row

    notice = take("notice", "the notice first")[1][2]
    stages.append(((), take("shows", "the first instruction")[1][2]))
    suite = None
    while at < len(rows):
        number, (step, target, said, typed) = rows[at]
        if step == "answer":
            if not target.isdigit() or int(target) not in FIELDS or int(target) in answers:
                raise TableError(f"{path}:{number}: field {target} is not one of 1 to 11 answered once")
            answers[int(target)], keyboard[int(target)] = said, typed
            pending.append(int(target))
            at += 1
            continue
        number, (_, button, said, _) = take("press", "Suite after the answers")
        suite = suite or button
        if button != suite:
            raise TableError(f"{path}:{number}: every stage ends with {suite}")
        if said == NONE:
            break
        stages.append((tuple(pending), said))
        pending = []
    while at < len(rows) and rows[at][1][0] == "dialog":
        dialogs.append(take("dialog", "")[1][2])
    quitter = take("press", "Quitter after the dialogs")[1][1]
    about = take("window", "the About window")[1][1]
    ciao = take("press", "Ciao! in the About window")[1][1]
    take("ends", "the program's end")
    if at != len(rows):
        raise TableError(f"{path}:{rows[at][0]}: rows after the end")
    if sorted(answers) != list(FIELDS):
        raise TableError(f"{path}: every field 1 to 11 answered, once")
    return Play(notice, stages, answers, keyboard, suite, tuple(pending), dialogs, quitter, about, ciao)


@functools.lru_cache(maxsize=None)
def playthrough():
    return read_playthrough()


@functools.lru_cache(maxsize=None)
def texts():
    return read_texts()


@functools.lru_cache(maxsize=None)
def geometry():
    return read_geometry()


def instructions():
    """The stages: (fields filled before Suite, what the instruction box then says), the first as it starts."""
    return [(filled, texts()[key].fill()) for filled, key in playthrough().stages]


# The fields that the last stage asks for.
LAST_FIELDS = playthrough().last_fields
# The play-through's answers, and the same in ASCII for keyboards that lose
# other letters.
ANSWERS = playthrough().answers
KEYBOARD_ANSWERS = playthrough().keyboard


def reveal(answers):
    """The fourteen dialogs after the last Suite for these answers: (caption, icon, text)."""
    return [(t.caption, t.icon, t.fill(answers)) for t in (texts()[key] for key in playthrough().dialogs)]


def box(window, control=None):
    return geometry()[(window, control or window)]


def centre(rect):
    """The middle pixel of (left, top, width, height), rounded down."""
    left, top, width, height = rect
    return left + width // 2, top + height // 2
