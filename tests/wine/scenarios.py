"""The Windows program as a person meets it, under Wine with openbox.

    /usr/bin/python3 scenarios.py NAME --program verolune.exe --probe probe.exe --shots DIR [--prefix DIR]

The same ways through the program as tests/realwindow/scenarios.py takes on
Linux; see SCENARIOS at the end. Each NAME is one CTest test; screenshots of
each stage go to SHOTS/NAME/. Outside tools/windows-tests, a session of its
own starts on the prefix given.
"""

import argparse
import functools
import os
import struct
import sys
import time

import harness
import tables  # from tools/, which harness puts on the path
from harness import Failure, expect

# Under CTest's limit, so that the session still ends what it started.
SCENARIO_LIMIT = 150

TEXTS = tables.texts()
# The typical play-through, from tests/data/playthrough.tsv.
PLAY = tables.playthrough()
NOTICE = TEXTS[PLAY.notice]
TEST_WINDOW = tables.CAPTIONS["Form1"]
ABOUT_WINDOW = tables.CAPTIONS[PLAY.about]
PROGRAM_TITLE = "Verolune"
ABOUT_AT = (tables.box("Form2").left, tables.box("Form2").top)
CLIENT_SIZE = (tables.box("Form1").width, tables.box("Form1").height)

INSTRUCTIONS = tables.instructions()
LAST_FIELDS = tables.LAST_FIELDS
# Typed through SendInput, which carries letters xdotool loses under Wine.
TYPED = tables.ANSWERS

# Answers in scripts a Western font lacks, each in a field that a reveal
# dialog quotes: joined and right to left, right to left, ideographs, and
# emoji beyond 16 bits.
SCRIPTS = {3: "مرحبا", 4: "שלום", 5: "你好", 6: "😀🎉"}
# The message text's font (the layer's default) and the one whose
# missing-glyph box the dialogs must not show.
MESSAGE_FONT = ("MS Sans Serif", 11)

# The scroll box's sunken edge: its controls are placed inside it.
EDGE = 2
# The banner slides in from its designed place, 7 pixels a tick, 20 ticks
# (app/Unit2.cpp); then the credits show, and a second later Ciao!.
BANNER = tables.box("Form2", "Label1")
BANNER_STEP, BANNER_STEPS = 7, 20
CIAO_AFTER = 1.0


def farbfeld(path):
    """A farbfeld picture's size and pixels as 0xAARRGGBB, 8 bits each."""
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack(">II", data[8:16])
    pixels = [a >> 8 << 24 | r >> 8 << 16 | g >> 8 << 8 | b >> 8
              for r, g, b, a in struct.iter_unpack(">4H", data[16:16 + 8 * width * height])]
    return (width, height), pixels


# The picture the program's resources and layouts both carry.
PROGRAM_ICON = farbfeld(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "icons",
                                     "verolune.ff"))


def resembles_program_icon(icon_size, pixels):
    """Whether an icon of another size is the program's picture, resampled
    as the system does for a density whose icons are larger or smaller: most
    of its pixels are the source's pixel under their middle."""
    (width, height), source = PROGRAM_ICON
    w, h = icon_size
    same = sum(pixels[y * w + x] == source[((2 * y + 1) * height // (2 * h)) * width + (2 * x + 1) * width // (2 * w)]
               for y in range(h) for x in range(w))
    return same >= 0.75 * w * h


def expect_program_icon(s, window, what):
    """The window manager is given the program's own picture for the
    window, not Wine's default one: as it is, or resampled where the
    density's icon sizes are not its own."""
    size, pixels = PROGRAM_ICON
    icons = s.window_icon(window["xid"])
    ok = icons.get(size) == pixels or (icons and all(resembles_program_icon(*icon) for icon in icons.items()))
    expect(ok, f"{what} to show the program's {size[0]}x{size[1]} icon", sorted(icons) or "no _NET_WM_ICON")


def lines(text):
    """An edit control's text as the tables write it."""
    return text.replace("\r\n", "\n")


# ------------------------------------------------------------------ helpers

def expect_centred(s, window, what):
    """The whole window, its frame included, in the middle of the screen, as
    Windows centres it; and its client area where Wine put the X window."""
    left, top, width, height = window.outer
    middle = (left + width / 2, top + height / 2)
    expect(all(abs(m - c / 2) <= 1 for m, c in zip(middle, s.screen)),
           f"{what}, frame included, centred on the {s.screen} screen", f"its middle at {middle}")
    expect_on_screen_as_told(s, window, what)


def expect_on_screen_as_told(s, window, what):
    x_client = s.x_geometry(window["xid"])
    expect(x_client == window.client, f"{what}'s X window where Windows has its client area, {window.client}",
           x_client)


def expect_transition(events, gone, shown, what):
    """`gone` hidden before `shown` showed, nothing else shown meanwhile."""
    kinds = [(kind, text) for kind, text, _ in events]
    wanted = ([("hide", gone)] if gone else []) + [("show", shown)]
    expect(kinds == wanted, f"{what}: {' then '.join(f'{k} {t!r}' for k, t in wanted)}", kinds)


def expect_one_taskbar_button(s, when):
    """One taskbar button, titled as the program, whatever shows."""
    entries = s.taskbar()
    expect(entries == [PROGRAM_TITLE], f"one taskbar button, '{PROGRAM_TITLE}', {when}", entries)


def dialog_parts(s, dialog):
    """A message box's text, icon name (or None) and OK button."""
    text = dialog.child("VeroluneMessageText", id=0xFFFF)["text"]
    icons = [c for c in dialog.children("Static") if c["id"] == 20]
    icon = s.icon(icons[0]) if icons else None
    return harness.Window(dialog), text, icon, dialog.child("Button", "OK")


def start_to_test_window(s):
    """Starts the program; the notice shows first, alone, and Return answers
    it; returns the test window."""
    events = s.watch("show", NOTICE.caption, s.start_program, timeout=30)
    expect_transition(events, None, NOTICE.caption, "the start-up notice first")
    notice = s.window(NOTICE.caption)
    s.hold_program(notice)
    _, text, icon, _ = dialog_parts(s, notice)
    expect((text, icon) == (NOTICE.fill(), NOTICE.icon), f"the notice to say {NOTICE.fill()!r} with the "
           f"{NOTICE.icon} icon", (text, icon))
    expect_centred(s, notice, "the start-up notice")
    expect_program_icon(s, notice, "the start-up notice")
    expect_one_taskbar_button(s, "with the start-up notice")
    s.screenshot("notice", notice)
    events = s.watch("show", TEST_WINDOW, lambda: s.key(notice, "Return"))
    expect_transition(events, NOTICE.caption, TEST_WINDOW, "Return on the notice")
    window = s.window(TEST_WINDOW)
    s.frame_extents(window["xid"])  # framed, so placed
    return s.refresh(window)


# The window class of the fields: the system's edit control.
FIELD_CLASS = "Edit"


def scaled(value, text_height=13):
    """A designed place or size in a window whose font's text height is
    `text_height` (13 as designed), rounded as the layer rounds it."""
    return int(value * text_height / 13 + 0.5)


class TestWindow:
    """The test window's parts, found by where the layout puts them, at
    a window font's text height of `text_height`."""

    def __init__(self, s, window, text_height=13):
        self.s = s
        self.window = window
        left, top, _, _ = window.client
        box = tables.box("Form1", "ScrollBox1")

        def at(control, kind="Edit", inside=None):
            b = tables.box("Form1", control)
            x, y = (left + scaled(box.left, text_height) + EDGE + scaled(b.left, text_height),
                    top + scaled(box.top, text_height) + EDGE + scaled(b.top, text_height)) if inside else \
                (left + scaled(b.left, text_height), top + scaled(b.top, text_height))
            found = [c for c in window.children(kind) if abs(c["rect"][0] - x) <= 2 and abs(c["rect"][1] - y) <= 2]
            expect(len(found) == 1, f"one {kind} window at {(x, y)} for {control}",
                   [c["rect"] for c in window.children(kind)])
            return found[0]["hwnd"]

        self.at = at
        self.fields = {n: at(f"Edit{n}", FIELD_CLASS, inside=True) for n in tables.FIELDS}
        self.instructions = at("Memo2")
        self.suite = window.child("Button", PLAY.suite)
        self.quitter = window.child("Button", PLAY.quitter)

    def now(self):
        self.window = self.s.refresh(self.window)
        return self

    def text(self, hwnd):
        return lines(next(c["text"] for c in self.window["children"] if c["hwnd"] == hwnd))

    def rect(self, hwnd):
        return next(c["rect"] for c in self.window["children"] if c["hwnd"] == hwnd)

    def enabled(self):
        return self.window["enabled"]


def type_answers(s, form, numbers, answers=TYPED):
    """Clicks into each field and types its answer."""
    for number in numbers:
        field = form.fields[number]
        s.activate(form.window)
        s.click(form.window, form.rect(field))
        s.wait_for(f"field {number}. to take the focus", lambda: s.foreground()["focus"] == field, 10)
        s.type_text(answers[number])
        s.wait_for(f"field {number}. to hold the typed '{answers[number]}'",
                   lambda: form.now().text(field) == answers[number], 10)


def await_instruction(s, form, text, what):
    try:
        s.wait_for(f"the instruction box to say {what}", lambda: form.now().text(form.instructions) == text, 20)
    except Failure:
        raise Failure(f"expected the instruction box to say {text!r}; it says {form.text(form.instructions)!r}")


# How the reveal's dialogs are dismissed, in turn.
DISMISSALS = ["Return", "Escape", "close box", "click on OK"]


def dismiss(s, dialog, ok, how):
    if how in ("Return", "Escape"):
        s.key(dialog, how)
    elif how == "close box":
        s.x.close_by_window_manager(dialog["xid"])
    else:
        s.activate(dialog)
        s.click(dialog, ok["rect"])


def check_about_window(s, about, form):
    expect(about.outer[:2] == ABOUT_AT, f"the About window's frame at {ABOUT_AT}", about.outer[:2])
    expect_on_screen_as_told(s, about, "the About window")
    expect(about["exstyle"] & 0x8, "the About window topmost (WS_EX_TOPMOST)", hex(about["exstyle"]))
    expect_program_icon(s, about, "the About window")

    def above():
        order = [w["hwnd"] for w in s.windows()]
        stacking = s.window_list("_NET_CLIENT_LIST_STACKING")
        return (order.index(about["hwnd"]) < order.index(form["hwnd"]) and
                stacking.index(about["xid"]) > stacking.index(form["xid"])), (order, stacking)

    ok, seen = above()
    expect(ok, "the About window above the test window, for Windows (z-order) and for openbox "
           "(_NET_CLIENT_LIST_STACKING)", seen)
    expect("_NET_WM_STATE_ABOVE" in s.xprop(about["xid"], "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE on the About "
           "window", s.xprop(about["xid"], "_NET_WM_STATE"))
    # A click on the test window's caption raises it, unless the About
    # window stays on top; the caption's right end is clear of both.
    x, y, width, _ = s.x_geometry(form["xid"])
    _, _, top, _ = s.frame_extents(form["xid"])
    s.click(form, (x + width - 110, y - top // 2, x + width - 90, y - top // 2))
    time.sleep(0.3)
    s.xprop("root", "_NET_ACTIVE_WINDOW")  # a round trip: the click is through
    ok, seen = above()
    expect(ok, "the About window still above after a click on the test window's caption", seen)


def check_slide(s, followed, about, text_height=13):
    """Every place of the banner, in order, then the credits, then Ciao!."""
    parts = {c["hwnd"]: c for c in followed["children"]}
    banner = next(h for h, c in parts.items() if c["text"] == "Fait Par...")
    credits = next(h for h, c in parts.items() if c["text"].startswith("Équipe"))
    ciao = next(h for h, c in parts.items() if c["text"] == "Ciao!")
    left = about.client[0]
    lefts = [parts[banner]["rect"][0] - left] + [c["rect"][0] - left for c in followed["changes"]
                                                 if c["hwnd"] == banner]
    wanted = [scaled(BANNER.left - BANNER_STEP * i, text_height) for i in range(BANNER_STEPS + 1)]
    expect(lefts == wanted, f"the banner at each of its {len(wanted)} places in turn, {wanted}", lefts)
    moved = [c["t"] for c in followed["changes"] if c["hwnd"] == banner]
    shown = {h: next((c["t"] for c in followed["changes"] if c["hwnd"] == h and c["visible"]), None)
             for h in (credits, ciao)}
    # With the last step, in the same tick: the probe may read the credits
    # a moment before the banner in the one look.
    expect(not parts[credits]["visible"] and shown[credits] is not None and shown[credits] > moved[-2],
           "the credits to show with the banner's last step, not before", (moved[-2:], shown[credits]))
    expect(shown[ciao] is not None, "Ciao! to show", followed["changes"][-3:])
    after = (shown[ciao] - shown[credits]) / 1000
    # One second: not sooner; later only by what a loaded machine adds.
    expect(CIAO_AFTER - 0.05 <= after <= CIAO_AFTER + 2, f"Ciao! {CIAO_AFTER} s after the credits", f"{after:.3f} s")
    return after


def quit_following(s, form):
    """Clicks Quitter and follows the About window's parts until Ciao! shows:
    what the probe saw of them, and the window."""
    s.activate(form.window)
    following = s.probe.send("follow", ABOUT_WINDOW, PLAY.ciao, 20000)
    s.probe.receive(following)
    s.click(form.window, form.quitter["rect"])
    followed = s.probe.receive(following, 30)
    expect(followed["done"], "Ciao! to show after the slide", followed["changes"][-3:])
    return followed, s.window(ABOUT_WINDOW)


# ---------------------------------------------------------------- scenarios

def typical(s):
    """A whole run from the notice to Ciao!, with keyboard and mouse."""
    window = start_to_test_window(s)
    for prop in ("WM_NAME", "_NET_WM_NAME"):
        caption = s.xprop(window["xid"], prop)
        expect(caption.endswith(f'= "{TEST_WINDOW}"'), f'{prop} exactly "{TEST_WINDOW}"', caption)
    expect(window.client[2:] == CLIENT_SIZE, f"a {CLIENT_SIZE} client area", window.client[2:])
    expect_centred(s, window, "the test window")
    expect_program_icon(s, window, "the test window")
    expect_one_taskbar_button(s, "with the test window")
    s.screenshot("test-window", window)

    form = TestWindow(s, window)
    await_instruction(s, form, INSTRUCTIONS[0][1], "the first instruction")
    for filled, text in INSTRUCTIONS[1:]:
        type_answers(s, form, filled)
        s.click(form.window, form.suite["rect"])
        await_instruction(s, form, text, f"'{text[:30]}…'")
    type_answers(s, form, LAST_FIELDS)
    s.screenshot("all-fields", form.window)

    dialogs = tables.reveal(TYPED)
    events = s.watch("show", dialogs[0][0], lambda: s.click(form.window, form.suite["rect"]))
    expect_transition(events, None, dialogs[0][0], "Suite with every field filled")
    for index, (caption, icon, text) in enumerate(dialogs):
        how = DISMISSALS[index % len(DISMISSALS)]
        dialog = s.window(caption)
        dialog, seen_text, seen_icon, ok = dialog_parts(s, dialog)
        expect((seen_text, seen_icon) == (text, icon), f"dialog {index + 1} '{caption}' to say {text!r} with "
               f"icon {icon}", (seen_text, seen_icon))
        expect_centred(s, dialog, f"dialog {index + 1}")
        expect(not form.now().enabled(), f"the test window disabled under dialog {index + 1}", "it is enabled")
        if index == 0:
            expect_one_taskbar_button(s, "with a reveal dialog over the test window")
        s.screenshot(f"reveal-{index + 1:02d}-{caption.lower()}", dialog)
        if index + 1 < len(dialogs):
            events = s.watch("show", dialogs[index + 1][0], lambda: dismiss(s, dialog, ok, how))
            expect_transition(events, caption, dialogs[index + 1][0], f"dialog {index + 1} dismissed by {how}")
        else:
            s.watch("hide", caption, lambda: dismiss(s, dialog, ok, how))
    s.wait_for("the test window enabled again", lambda: form.now().enabled(), 10)

    followed, about = quit_following(s, form)
    after = check_slide(s, followed, about)
    print(f"the banner seen at all {BANNER_STEPS + 1} places; Ciao! {after:.3f} s after the credits")
    s.screenshot("about-ciao", about)
    check_about_window(s, about, s.refresh(window))
    expect_one_taskbar_button(s, "with the About window over the test window")
    expect(not form.now().enabled(), "the test window disabled under the About window", "it is enabled")
    s.click(about, about.child("Button", PLAY.ciao)["rect"])
    s.await_exit_zero(PLAY.ciao)


def close_main(s):
    """WM_DELETE_WINDOW to the test window mid-game ends the program, About never shown."""
    window = start_to_test_window(s)
    form = TestWindow(s, window)
    type_answers(s, form, INSTRUCTIONS[1][0])
    s.click(form.window, form.suite["rect"])
    await_instruction(s, form, INSTRUCTIONS[1][1], "the second instruction")
    events = s.watch("hide", TEST_WINDOW, lambda: s.x.delete(window["xid"]))
    s.await_exit_zero("WM_DELETE_WINDOW to the test window")
    shown = [text for kind, text, _ in events if kind == "show"]
    expect(not shown, "no window shown as the test window closed (the About window least of all)", shown)


# Ways a person closes the About window.
ABOUT_CLOSINGS = {
    "box": ("the window manager's close, as its close button", lambda s, about: s.x.close_by_window_manager(
        about["xid"])),
    "alt-f4": ("Alt+F4", lambda s, about: s.key(about, "alt+F4")),
    "delete": ("WM_DELETE_WINDOW", lambda s, about: s.x.delete(about["xid"])),
}


def close_about(s, how):
    """Closing the About window before Ciao! shows ends the program with 0."""
    form = TestWindow(s, start_to_test_window(s))
    events = s.watch("show", ABOUT_WINDOW, lambda: s.click(form.window, form.quitter["rect"]))
    expect_transition(events, None, ABOUT_WINDOW, "Quitter")
    about = s.window(ABOUT_WINDOW)
    means, close = ABOUT_CLOSINGS[how]
    expect(not about.child("Button", "Ciao!")["visible"], f"Ciao! still hidden when the About window is closed "
           f"by {means}", "it showed already")
    close(s, about)
    s.await_exit_zero(f"the About window was closed by {means}")


def scripts(s):
    """Answers in Arabic, Hebrew, Chinese and emoji show in the reveal
    dialogs, shaped and in fonts that have them: no missing-glyph box is
    drawn, where the message font alone draws one for each character."""
    answers = {**TYPED, **SCRIPTS}
    form = TestWindow(s, start_to_test_window(s))
    type_answers(s, form, tables.FIELDS, answers)
    s.screenshot("scripts-fields", form.window)
    dialogs = tables.reveal(answers)
    s.watch("show", dialogs[0][0], lambda: s.click(form.window, form.suite["rect"]))
    checked = []
    for index, (caption, icon, text) in enumerate(dialogs):
        dialog, seen_text, _, ok = dialog_parts(s, s.window(caption))
        expect(seen_text == text, f"dialog {index + 1} to say {text!r}", seen_text)
        quoted = [answer for answer in SCRIPTS.values() if answer in text]
        if quoted:
            body = dialog.child("VeroluneMessageText", id=0xFFFF)
            boxes = s.probe.ask("boxes", body["hwnd"], *MESSAGE_FONT, text)
            expect(boxes["reference"] > 0, f"the message font alone to draw boxes for {quoted}", boxes)
            expect(boxes["found"] == 0, f"no missing-glyph box in dialog {index + 1}, which quotes {quoted}", boxes)
            checked += quoted
            s.screenshot(f"scripts-{index + 1:02d}", dialog)
        if index + 1 < len(dialogs):
            s.watch("show", dialogs[index + 1][0], lambda: dismiss(s, dialog, ok, "Return"))
        else:
            s.watch("hide", caption, lambda: dismiss(s, dialog, ok, "Return"))
    expect(set(checked) == set(SCRIPTS.values()), "each answer quoted by a dialog", checked)
    s.x.delete(form.window["xid"])
    s.await_exit_zero("WM_DELETE_WINDOW to the test window")


# MSAA's roles (oleacc.h) and the event of a live region's change. Wine 8
# has the system's object for edit controls but none for buttons, whose
# object is the plain client one: there a button's role is "client".
ROLE_CLIENT, ROLE_TEXT, ROLE_PUSHBUTTON = 10, 42, 43
LIVE_REGION_CHANGED = 0x8019


def accessibility(s):
    """What a screen reader hears through the system's accessibility
    interface (oleacc): each field named by its label, the two text boxes by
    their role, the buttons by their captions; the controls in the layout's
    z-order; and each new instruction announced as a live region's change,
    once, with the text it then holds."""
    form = TestWindow(s, start_to_test_window(s))
    for number, field in form.fields.items():
        seen = s.probe.ask("accessible", field)
        expect((seen["name"], seen["role"]) == (f"{number}.", ROLE_TEXT), f"field {number}. named '{number}.', a "
               f"text field", seen)
    for control, name, roles in [(form.instructions, "Consignes", (ROLE_TEXT,)),
                                 (form.at("Memo1"), "Présentation", (ROLE_TEXT,)),
                                 (form.suite["hwnd"], "-V- Suite -V-", (ROLE_PUSHBUTTON, ROLE_CLIENT)),
                                 (form.quitter["hwnd"], "Quitter", (ROLE_PUSHBUTTON, ROLE_CLIENT))]:
        seen = s.probe.ask("accessible", control)
        expect(seen["name"] == name and seen["role"] in roles, f"'{name}' named so, role {roles[0]}", seen)

    # Siblings top of the z-order first, as the layout lists them: the
    # order the window system's arrow keys and screen readers walk.
    children = form.window["children"]
    top = [c["hwnd"] for c in children if c["parent"] == form.window["hwnd"]]
    wanted = [form.at("Memo1"), next(c["hwnd"] for c in children if c["class"] == "VeroluneBox"),
              form.suite["hwnd"], form.instructions, form.quitter["hwnd"]]
    expect(top == wanted, "the test window's controls in the layout's z-order", top)
    box = wanted[1]
    inside = [c["hwnd"] for c in children if c["parent"] == box and c["class"] == FIELD_CLASS]
    expect(inside == [form.fields[n] for n in tables.FIELDS], "the fields in number order in the z-order", inside)

    automation = s.probe.ask("automation")
    print(f"UI Automation under this Wine: {automation}")
    s.probe.ask("events")  # what came before
    for filled, text in INSTRUCTIONS[1:]:
        type_answers(s, form, filled)
        s.click(form.window, form.suite["rect"])
        await_instruction(s, form, text, f"'{text[:30]}…'")

        def heard():
            events = [e for e in s.probe.ask("events")["events"] if e["event"] == LIVE_REGION_CHANGED]
            heard.events += events
            return heard.events
        heard.events = []
        s.wait_for(f"the instruction '{text[:30]}…' announced", heard, 10)
        time.sleep(0.3)
        heard()
        said = [(e["hwnd"], lines(e["value"])) for e in heard.events]
        expect(said == [(form.instructions, text)], f"one announcement from the instruction box, with "
               f"'{text[:30]}…'", said)
    # Suite with nothing new to say is not heard again.
    s.click(form.window, form.suite["rect"])
    time.sleep(0.5)
    again = [e for e in s.probe.ask("events")["events"] if e["event"] == LIVE_REGION_CHANGED]
    expect(not again, "no announcement when the instruction stays as it was", again)
    # A filled field still says its name, and its value is its text.
    for number in INSTRUCTIONS[-1][0]:
        seen = s.probe.ask("accessible", form.fields[number])
        expect((seen["name"], seen["role"], seen["value"]) == (f"{number}.", ROLE_TEXT, TYPED[number]),
               f"field {number}. named '{number}.', its value '{TYPED[number]}'", seen)
    # A screen reader sets a field's value; it stays on one line, as all
    # that comes in does.
    field = form.fields[INSTRUCTIONS[-1][0][0]]
    result = s.probe.ask("setvalue", field, "Paul\nLuc")["result"]
    expect(result == 0, "put_accValue to succeed", result)
    s.wait_for("the field to hold what was set, on one line", lambda: form.now().text(field) == "Paul Luc", 10)
    seen = s.probe.ask("accessible", field)
    expect(seen["value"] == "Paul Luc", "its value then what was set", seen)
    s.x.delete(form.window["xid"])
    s.await_exit_zero("WM_DELETE_WINDOW to the test window")


# The densities of the dense scenarios, and the window font's text height
# at each, which places and sizes scale by over the designed 13: MS Sans
# Serif at 17 and 22 pixels, which Wine's raster face has not, drawn in
# Liberation Sans, 19.00 and 24.58 high against 12.29 at 11.
DENSE_TEXT_HEIGHTS = {144: 20, 192: 26}


def dense(s, density):
    """At a density of its own, the prefix's LogPixels as the display settings set it, each window is its
    design scaled by its font's text height over 13, and the banner slides as at 96, each step scaled."""
    text_height = DENSE_TEXT_HEIGHTS[density]
    s.run(harness.xsession.LOG_PIXELS + [str(density)], timeout=60)
    try:
        window = start_to_test_window(s)
        client = tuple(scaled(n, text_height) for n in CLIENT_SIZE)
        expect(window.client[2:] == client, f"a {client} client area", window.client[2:])
        expect_centred(s, window, "the test window")
        form = TestWindow(s, window, text_height)
        type_answers(s, form, tables.FIELDS)
        s.screenshot("test-window", form.now().window)
        followed, about = quit_following(s, form)
        size = tuple(scaled(n, text_height) for n in (tables.box("Form2").width, tables.box("Form2").height))
        expect(about.client[2:] == size, f"the About window's client area {size}", about.client[2:])
        check_slide(s, followed, about, text_height)
        s.screenshot("about-ciao", about)
        s.click(about, about.child("Button", "Ciao!")["rect"])
        s.await_exit_zero("Ciao!")
    finally:
        s.run(harness.xsession.LOG_PIXELS + ["96"], timeout=60)


# One-word answers, each quoted by a reveal dialog that says it on one line:
# at the end (dialog 5, field 3), in the middle (6, field 7) and first (8,
# field 5); each script in a place of its own at each density.
ONE_WORD = {"Latin": "Hélène", "Arabic": "محمد", "Chinese": "你好"}
ONE_WORD_PLACES = {96: {3: "Latin", 7: "Arabic", 5: "Chinese"}, 144: {3: "Arabic", 7: "Chinese", 5: "Latin"}}
ONE_WORD_DIALOGS = {5: 3, 6: 7, 8: 5}  # dialog -> the field it quotes


def spaces(s, density):
    """Each space of a reveal dialog's line shows as a gap between its
    words, beside a one-word answer too: as many gaps at least a space wide
    as the line has spaces, in Latin, Arabic and Chinese answers."""
    text_height = DENSE_TEXT_HEIGHTS.get(density, 13)
    places = ONE_WORD_PLACES[density]
    answers = {**TYPED, **{field: ONE_WORD[script] for field, script in places.items()}}
    s.run(harness.xsession.LOG_PIXELS + [str(density)], timeout=60)
    try:
        form = TestWindow(s, start_to_test_window(s), text_height)
        type_answers(s, form, tables.FIELDS, answers)
        dialogs = tables.reveal(answers)
        s.watch("show", dialogs[0][0], lambda: s.click(form.window, form.suite["rect"]))
        face, height = MESSAGE_FONT
        checked = []
        for index, (caption, _, text) in enumerate(dialogs):
            dialog, seen_text, _, ok = dialog_parts(s, s.window(caption))
            expect(seen_text == text, f"dialog {index + 1} to say {text!r}", seen_text)
            field = ONE_WORD_DIALOGS.get(index + 1)
            if field:
                body = dialog.child("VeroluneMessageText", id=0xFFFF)
                seen = s.probe.ask("gaps", body["hwnd"], face, height * density // 96 + (height * density % 96 >= 48))
                gaps = [g for g in seen["gaps"] if g >= seen["space"]]
                s.screenshot(f"spaces-{index + 1:02d}-{places[field].lower()}", dialog)
                expect(len(gaps) == text.count(" "), f"dialog {index + 1}, {text!r}, with a {places[field]} answer, "
                       f"to show {text.count(' ')} gaps at least a space ({seen['space']} px) wide",
                       f"{len(gaps)} among the blank runs {seen['gaps']}")
                checked.append(places[field])
            if index + 1 < len(dialogs):
                s.watch("show", dialogs[index + 1][0], lambda: dismiss(s, dialog, ok, "Return"))
            else:
                s.watch("hide", caption, lambda: dismiss(s, dialog, ok, "Return"))
        expect(sorted(checked) == sorted(ONE_WORD), "a dialog checked for each script", checked)
        s.x.delete(form.window["xid"])
        s.await_exit_zero("WM_DELETE_WINDOW to the test window")
    finally:
        s.run(harness.xsession.LOG_PIXELS + ["96"], timeout=60)


OTHER_WINDOW = "Autre programme"


def foreground_fault(s, window, what, timeout=5):
    """None when `window` is active for the window manager
    (_NET_ACTIVE_WINDOW) and the foreground window for Windows
    (GetForegroundWindow), waited for: what a person's keys go to; else
    what each says instead."""
    seen = []

    def active():
        seen[:] = [s.active_window(), s.foreground()["foreground"]]
        return seen == [window["xid"], window["hwnd"]]

    try:
        s.wait_for(f"{what} to be active", active, timeout)
        return None
    except Failure:
        shown = s.windows()
        by_xid = {w["xid"]: w["text"] for w in shown}
        by_hwnd = {w["hwnd"]: w["text"] for w in shown}
        return (f"{what}: the window manager has {by_xid.get(seen[0], hex(seen[0]))!r} active, Windows "
                f"{by_hwnd.get(seen[1], seen[1])!r} in the foreground")


def focus(s):
    """With another program's window open and active beside the program's,
    each window of ours that shows takes the foreground, and gives it back
    to ours when it goes, as MessageBoxW does: the notice, the test window
    after it, each reveal dialog (Return, sent to whatever is active, closes
    each), the test window after them, the About window. Every stage is
    checked; a window left inactive is activated to go on."""
    faults = []

    def check(window, what):
        fault = foreground_fault(s, window, what)
        if fault:
            faults.append(fault)
            s.activate(window)

    s.start_process("other", ["wine", s.other_exe, OTHER_WINDOW])
    s.activate(s.window(OTHER_WINDOW))
    s.watch("show", NOTICE.caption, s.start_program, timeout=30)
    notice = s.window(NOTICE.caption)
    s.hold_program(notice)
    check(notice, "the start-up notice")
    s.settle(notice)
    s.watch("show", TEST_WINDOW, lambda: s.xdotool("key", "Return"))
    window = s.window(TEST_WINDOW)
    s.frame_extents(window["xid"])
    check(s.refresh(window), "the test window after the notice")
    form = TestWindow(s, s.refresh(window))
    type_answers(s, form, tables.FIELDS)
    dialogs = tables.reveal(TYPED)
    s.watch("show", dialogs[0][0], lambda: s.click(form.window, form.suite["rect"]))
    for index, (caption, _, _) in enumerate(dialogs):
        dialog = s.window(caption)
        check(dialog, f"reveal dialog {index + 1}")
        s.settle(dialog)
        if index + 1 < len(dialogs):
            s.watch("show", dialogs[index + 1][0], lambda: s.xdotool("key", "Return"))
        else:
            s.watch("hide", caption, lambda: s.xdotool("key", "Return"))
    check(form.now().window, "the test window after the last dialog")
    s.watch("show", ABOUT_WINDOW, lambda: s.click(form.window, form.quitter["rect"]))
    about = s.window(ABOUT_WINDOW)
    check(about, "the About window")
    s.xdotool("key", "alt+F4")
    s.await_exit_zero("Alt+F4 on the About window")
    expect(not faults, "each window active when it shows, as beside no other program", "; ".join(faults))


def killed(s):
    """A program ended by a signal is no success, though Wine tells its
    other programs that it ended with code 0."""
    s.start_program()
    s.hold_program(s.window(NOTICE.caption))
    s.program_process.terminate()
    try:
        s.await_exit_zero("SIGTERM")
    except Failure as failure:
        expect("signal 15" in str(failure), "the harness to say the program was ended by signal 15", failure)
        return
    raise Failure("expected the harness to refuse a program ended by SIGTERM; it took it for a success")


SCENARIOS = {
    "typical": typical,
    "close-main": close_main,
    **{f"close-about-{how}": functools.partial(close_about, how=how) for how in ABOUT_CLOSINGS},
    "scripts": scripts,
    "accessibility": accessibility,
    "killed": killed,
    **{f"dense-{density}": functools.partial(dense, density=density) for density in DENSE_TEXT_HEIGHTS},
    "focus": focus,
    **{f"spaces-{density}": functools.partial(spaces, density=density) for density in ONE_WORD_PLACES},
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=SCENARIOS)
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--other", help="the other program, other.exe")
    parser.add_argument("--shots", required=True)
    parser.add_argument("--prefix", help="the Wine prefix, when not run inside tools/windows-tests")
    args = parser.parse_args()

    def run():
        with harness.Session(args.scenario, args.program, args.probe, args.shots, args.prefix) as session:
            session.other_exe = args.other
            SCENARIOS[args.scenario](session)

    return harness.xsession.run_check(args.scenario, SCENARIO_LIMIT, run)


if __name__ == "__main__":
    sys.exit(main())
