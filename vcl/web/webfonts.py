"""The page's own faces: the desktop's stand-ins, cut down to the letters the
program writes with each, as WOFF2 files, and the @font-face rules and
preload links that name them.

    /usr/bin/python3 webfonts.py --out DIR --form F.form... --source F.cpp...
        --face "MS Sans Serif=Liberation Sans" ... --file "Liberation Sans:400=PATH" ...
        [--alphabet "Liberation Sans:400"] [--caption "Liberation Sans:700"] [--text TEXT]

Each layout's texts count for the face their control draws with (its own
font, else its window's); window captions, message boxes and the page's own
texts for the caption face and the message face, the stand-in of the
windows' "MS Sans Serif". A face given --alphabet keeps every letter of
Latin-1 too: fields and messages show answers in it. Letters a face lacks
come from the browser's own fonts.

Writes DIR/fonts/*.woff2, DIR/fonts.css and DIR/fonts.preload. Needs
fontTools and brotli (Debian's fonttools and python3-brotli)."""

import argparse
import os
import re
import sys

from fontTools import subset

MESSAGE_FONT = "MS Sans Serif"
STRING = re.compile(r"'((?:[^']|'')*)'")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def form_texts(path):
    """(font name, bold) -> the letters a layout writes in that font; window
    captions under ("caption", True)."""
    used = {}
    stack = []
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("//"):
            continue
        if line.startswith("object "):
            parent = stack[-1] if stack else {"name": MESSAGE_FONT, "bold": False}
            stack.append({"name": parent["name"], "bold": parent["bold"], "texts": []})
            continue
        if line == "end":
            done = stack.pop()
            for text in done["texts"]:
                used.setdefault((done["name"], done["bold"]), set()).update(text)
            continue
        if "=" not in line or not stack:
            continue
        key, value = (part.strip() for part in line.split("=", 1))
        top = stack[-1]
        if key == "Font.Name":
            top["name"] = STRING.search(value).group(1).replace("''", "'")
        elif key == "Font.Style":
            top["bold"] = "fsBold" in value
        elif key in ("Caption", "Text", "Lines.Strings"):
            # A list goes on to the line that closes it.
            while value.startswith("(") and not value.endswith(")") and i < len(lines):
                value += " " + lines[i]
                i += 1
            texts = [m.group(1).replace("''", "'") for m in STRING.finditer(value)]
            if key == "Caption" and len(stack) == 1:
                used.setdefault(("caption", True), set()).update("".join(texts))
            else:
                top["texts"].extend(texts)
    return used


def source_texts(path):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    source = re.sub(r"//[^\n]*", "", source)
    return set("".join(m.group(1).replace('\\"', '"') for m in LITERAL.finditer(source)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--form", nargs="*", default=[])
    parser.add_argument("--source", nargs="*", default=[])
    parser.add_argument("--face", action="append", default=[], help="FAMILY=STAND-IN")
    parser.add_argument("--file", action="append", default=[], help="STAND-IN:WEIGHT=PATH")
    parser.add_argument("--alphabet", action="append", default=[], help="STAND-IN:WEIGHT")
    parser.add_argument("--caption", required=True, help="STAND-IN:WEIGHT the captions are written in")
    parser.add_argument("--text", default="", help="the page's own texts, in the message face")
    args = parser.parse_args()

    faces = dict(item.split("=", 1) for item in args.face)
    files = {}
    for item in args.file:
        key, path = item.split("=", 1)
        family, weight = key.rsplit(":", 1)
        files[(family, int(weight))] = path

    wanted = {}

    def want(family, bold, letters):
        stand_in = faces.get(family, family)
        weight = 700 if bold else 400
        wanted.setdefault((stand_in, weight), set()).update(c for c in letters if c >= " ")

    for path in args.form:
        for (family, bold), letters in form_texts(path).items():
            if family == "caption":
                family_, weight = args.caption.rsplit(":", 1)
                wanted.setdefault((family_, int(weight)), set()).update(letters)
            else:
                want(family, bold, letters)
    program = set()
    for path in args.source:
        program |= source_texts(path)
    want(MESSAGE_FONT, False, program | set(args.text) | set("OK"))
    family, weight = args.caption.rsplit(":", 1)
    wanted.setdefault((family, int(weight)), set()).update(c for c in program if c >= " ")
    for item in args.alphabet:
        family, weight = item.rsplit(":", 1)
        wanted.setdefault((family, int(weight)), set()).update(chr(c) for c in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)))

    # A weight the stand-in lacks is drawn from its regular face, made bold
    # by the browser as the toolkit does.
    drawn = {}
    for (family, weight), letters in wanted.items():
        if (family, weight) not in files:
            weight = 400
        if (family, weight) not in files:
            sys.exit("webfonts.py: no file for %s %d" % (family, weight))
        drawn.setdefault((family, weight), set()).update(letters)

    fonts = os.path.join(args.out, "fonts")
    os.makedirs(fonts, exist_ok=True)
    rules, preloads = [], []
    for (family, weight), letters in sorted(drawn.items()):
        name = "%s-%d.woff2" % (re.sub(r"[^A-Za-z0-9]+", "", family), weight)
        options = subset.Options()
        options.flavor = "woff2"
        options.layout_features = ["kern", "liga"]
        options.hinting = False
        options.desubroutinize = True
        options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
        font = subset.load_font(files[(family, weight)], options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(ord(c) for c in letters))
        subsetter.subset(font)
        subset.save_font(font, os.path.join(fonts, name), options)
        rules.append('@font-face { font-family: "%s"; src: url("fonts/%s") format("woff2"); font-weight: %d; '
                     'font-display: block; }' % (family, name, weight))
        preloads.append('<link rel="preload" href="fonts/%s" as="font" type="font/woff2" crossorigin>' % name)
    with open(os.path.join(args.out, "fonts.css"), "w", encoding="utf-8") as f:
        f.write("\n".join(rules) + "\n")
    with open(os.path.join(args.out, "fonts.preload"), "w", encoding="utf-8") as f:
        f.write("\n".join(preloads) + "\n")


if __name__ == "__main__":
    main()
