"""The program as a person meets it, in a real X server with a window manager.

    /usr/bin/python3 scenarios.py NAME --program build-test/verolune --xwin build-test/.../xwin --shots build-test/screenshots

Each NAME is one CTest test; see SCENARIOS at the end. Screenshots of each
stage go to SHOTS/NAME/.
"""

import argparse
import os
import functools
import sys

import harness
import tables  # from tools/, which harness puts on the path
from harness import Failure, centre, children, descendants, expect, has_state, named, press, text_of

# The whole scenario, start to end, stays under CTest's limit so that the
# session still ends its X server itself.
SCENARIO_LIMIT = 100

TEXTS = tables.texts()
# The typical play-through, from tests/data/playthrough.tsv.
PLAY = tables.playthrough()
NOTICE = TEXTS[PLAY.notice]
TEST_WINDOW = tables.CAPTIONS["Form1"]
ABOUT_WINDOW = tables.CAPTIONS[PLAY.about]
ABOUT_FRAME_AT = (tables.box("Form2").left, tables.box("Form2").top)
CLIENT_SIZE = (tables.box("Form1").width, tables.box("Form1").height)
# Qt exposes a plain top-level widget as a filler; a frame is what screen
# readers expect of a window, and either is accepted.
FORM_ROLES = ("frame", "filler")

INSTRUCTIONS = tables.instructions()
LAST_FIELDS = tables.LAST_FIELDS

# Typed with xdotool, so ASCII only (see NOTES).
TYPED = tables.KEYBOARD_ANSWERS
# Given through the accessibility interface, which carries any letter.
SPOKEN = tables.ANSWERS


# ------------------------------------------------------------------ helpers

def expect_centred(s, window, what):
    """The whole window, frame included, centred on the screen as the original platform centres it."""
    x, y, width, height = s.geometry(window)
    left, right, top, bottom = s.frame_extents(window)
    middle = (x - left + (width + left + right) / 2, y - top + (height + top + bottom) / 2)
    expect(all(abs(m - c / 2) <= 1 for m, c in zip(middle, s.screen)),
           f"{what}, frame included, centred on the {s.screen} screen", f"its middle at {middle}")


def start_to_test_window(s, **settings):
    """Starts the program, answers the notice with Return; returns the test window."""
    s.start_program(**settings)
    notice = s.wait_mapped(NOTICE.caption)
    expect_centred(s, notice, "the start-up notice")
    s.screenshot("notice")
    s.key(notice, "Return")
    s.wait_unmapped(notice, "the start-up notice")
    window = s.wait_mapped(TEST_WINDOW)
    s.frame_extents(window)  # framed, so placed
    return window


def test_window_parts(s):
    form = s.window_accessible(FORM_ROLES, TEST_WINDOW)
    fields = {int(f.name[:-1]): f for f in descendants(form, "text") if f.name.endswith(".")}
    expect(sorted(fields) == list(range(1, 12)), "fields named '1.' to '11.'", sorted(f"{n}." for n in fields))
    return form, fields


def instruction_box(form):
    return named(form, "text", "Consignes")


def await_instruction(s, box, text, what):
    s.wait_for(f"the instruction box to say {what}", lambda: text_of(box) == text, 20)


def type_answers(s, fields, numbers):
    """Clicks into each field and types its answer, as a person would."""
    for number in numbers:
        s.click(*centre(fields[number]))
        s.type_text(TYPED[number])
        s.wait_for(f"field {number}. to hold the typed '{TYPED[number]}'",
                   lambda: text_of(fields[number]) == TYPED[number], 10)


def give_answers(s, fields, numbers):
    """Puts each answer into its field through the accessibility interface."""
    for number in numbers:
        fields[number].queryEditableText().insertText(0, SPOKEN[number], len(SPOKEN[number]))
        s.wait_for(f"field {number}. to hold '{SPOKEN[number]}'", lambda: text_of(fields[number]) == SPOKEN[number])


def await_alert(s, index, caption, text):
    """Reveal dialog `index` as an alert; an earlier one may linger in the tree a moment."""
    app = s.accessible_app()

    def alerts():
        return [a for a in children(app) if a.getRoleName() == "alert" and has_state(a, "showing")]

    try:
        return s.wait_for(f"dialog {index + 1}", lambda: next(
            (a for a in alerts() if a.name == caption and a.description == text), None))
    except Failure:
        raise Failure(f"expected dialog {index + 1} as an alert '{caption}' saying '{text}'; "
                      f"saw {[(a.name, a.description) for a in alerts()]}")


def await_announced(s, text, what):
    """An accessibility event saying the instruction box now reads `text`."""
    def announced():
        return any(kind.startswith("object:text-changed:insert") and name == "Consignes" and data == text
                   for kind, role, name, data in s.heard)

    try:
        s.wait_for(f"the instruction box to announce {what}", announced, 20)
    except Failure:
        heard = [(kind, name, str(data)[:60]) for kind, role, name, data in s.heard if "text-changed" in kind]
        raise Failure(f"expected a text-changed:insert event from the instruction box 'Consignes' with {what}; "
                      f"heard {heard}")


def check_about_window(s, about, form_window):
    frame = s.frame_position(about)
    expect(frame == ABOUT_FRAME_AT, f"the About window's frame at {ABOUT_FRAME_AT} (client position from xwininfo "
           "less the left and top _NET_FRAME_EXTENTS)", frame)

    def about_above():
        stacking = s.window_list("_NET_CLIENT_LIST_STACKING")
        return form_window in stacking and about in stacking and stacking.index(about) > stacking.index(form_window)

    expect(about_above(), "the About window above the test window in _NET_CLIENT_LIST_STACKING (bottom to top)",
           s.xprop_root("_NET_CLIENT_LIST_STACKING"))
    # A click on the test window's caption raises it, unless the About window
    # stays on top. The caption's right end is clear of the About window and
    # of the caption buttons.
    x, y, width, _ = s.geometry(form_window)
    _, _, top, _ = s.frame_extents(form_window)
    s.click(x + width - 100, y - top // 2)
    s.settle()
    expect(about_above(), "the About window still above the test window after the test window was raised",
           s.xprop_root("_NET_CLIENT_LIST_STACKING"))
    # The disabled test window takes no input, so it does not keep
    # activation either: the About window gets it back, and with it the keys.
    # (Points apart from the click above: xdotool waits for the pointer to move.)
    for where, point in (("caption", (x + width - 120, y - top // 2)), ("fields", (x + 60, y + 180))):
        s.click(*point)
        s.settle()
        s.wait_for(f"the About window to be active again after a click on the disabled test window's {where}",
                   lambda: s.active_window() == about, 5)
    expect("_NET_WM_STATE_ABOVE" in s.xprop(about, "_NET_WM_STATE"), "the About window to stay on top",
           s.xprop(about, "_NET_WM_STATE"))


def await_exit_zero(s, after):
    code = s.wait_exit(20)
    expect(code == 0, f"exit code 0 after {after}", code)


# ---------------------------------------------------------------- scenarios

# How the reveal's dialogs are dismissed, in turn.
DISMISSALS = ["Return", "Escape", "close box", "click on OK"]


def dismiss(s, window, how):
    if how in ("Return", "Escape"):
        s.key(window, how)
    elif how == "close box":
        s.close_by_window_manager(window)
    else:
        # The OK button sits centred, 12 pixels above the bottom edge, and is
        # at least 23 pixels high.
        x, y, width, height = s.geometry(window)
        s.activate(window)
        s.click(x + width // 2, y + height - 12 - 11)


def typical(s):
    """A whole run from the notice to Ciao!, with keyboard and mouse."""
    window = start_to_test_window(s)

    for prop in ("WM_NAME", "_NET_WM_NAME"):
        caption = s.xprop(window, prop)
        expect(caption.endswith(f'= "{TEST_WINDOW}"'), f'{prop} exactly "{TEST_WINDOW}"', caption)
    x, y, width, height = s.geometry(window)
    expect((width, height) == CLIENT_SIZE, f"a {CLIENT_SIZE} client area", (width, height))
    expect_centred(s, window, "the test window")
    s.screenshot("test-window")

    form, fields = test_window_parts(s)
    box = instruction_box(form)
    suite = named(form, "push button", PLAY.suite)
    await_instruction(s, box, INSTRUCTIONS[0][1], "the first instruction")
    for filled, text in INSTRUCTIONS[1:]:
        type_answers(s, fields, filled)
        s.click(*centre(suite))
        await_instruction(s, box, text, f"'{text[:30]}…'")
        s.screenshot(f"after-fields-{'-'.join(map(str, filled))}")

    type_answers(s, fields, LAST_FIELDS)
    s.screenshot("all-fields")
    s.click(*centre(suite))
    for index, (caption, _, text) in enumerate(tables.reveal(TYPED)):
        how = DISMISSALS[index % len(DISMISSALS)]
        dialog = s.wait_mapped(caption)
        expect_centred(s, dialog, f"dialog {index + 1}")
        await_alert(s, index, caption, text)
        s.screenshot(f"reveal-{index + 1:02d}-{caption.lower()}")
        dismiss(s, dialog, how)
        s.wait_unmapped(dialog, f"dialog {index + 1} ('{caption}', dismissed by {how})")

    s.click(*centre(named(form, "push button", PLAY.quitter)))
    about = s.wait_mapped(ABOUT_WINDOW)
    s.screenshot("about-banner")
    check_about_window(s, about, window)
    expect(not has_state(form, "enabled"), "the test window disabled under the About window", "it is enabled")

    about_parts = s.window_accessible(FORM_ROLES, ABOUT_WINDOW)
    credits = next(label for label in descendants(about_parts, "label") if label.name.startswith("Équipe"))
    s.wait_for("the credits to show", lambda: has_state(credits, "showing"), 20)
    s.screenshot("about-credits")
    ciao = named(about_parts, "push button", PLAY.ciao)
    s.wait_for("the Ciao! button to show", lambda: has_state(ciao, "showing"), 20)
    s.screenshot("about-ciao")
    s.click(*centre(ciao))
    await_exit_zero(s, PLAY.ciao)


def accessibility(s):
    """The whole game played as a screen reader user: names, texts, events, actions."""
    s.listen("object:text-changed")
    s.listen_to_notifications()
    s.start_program()
    notice_window = s.wait_mapped(NOTICE.caption)
    notice = s.window_accessible(("alert",), NOTICE.caption)
    expect(notice.description == NOTICE.fill(), "the notice's description to be its text", notice.description)
    labels = [label.name for label in descendants(notice, "label")]
    expect(labels == [NOTICE.fill()], "the notice's text as its one label", labels)
    press(named(notice, "push button", "OK"))
    s.wait_unmapped(notice_window, "the start-up notice")
    s.wait_mapped(TEST_WINDOW)

    form, fields = test_window_parts(s)
    import pyatspi

    for number, field in fields.items():
        labels = [(r.getTarget(i).getRoleName(), r.getTarget(i).name) for r in field.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(r.getNTargets())]
        expect(labels == [("label", f"{number}.")], f"field {number}. labelled by the label '{number}.'", labels)
    for name in (PLAY.suite, PLAY.quitter):
        named(form, "push button", name)
    introduction = named(form, "text", "Présentation")
    expect(text_of(introduction).startswith("Voici un petit jeu"), "the introduction readable",
           text_of(introduction)[:40])
    box = instruction_box(form)
    expect(text_of(box) == INSTRUCTIONS[0][1], "the first instruction", text_of(box))

    suite = named(form, "push button", PLAY.suite)
    for stage, (filled, text) in enumerate(INSTRUCTIONS[1:], 1):
        give_answers(s, fields, filled)
        press(suite)
        await_announced(s, text, f"'{text[:30]}…'")
        expect(text_of(box) == text, "the instruction box to read what it announced", text_of(box))
        s.wait_for(f"notification {stage}", lambda: len(s.notifications) >= stage)
        expect(s.notifications == [("Consignes", t) for _, t in INSTRUCTIONS[1:stage + 1]],
               "a notification from the instruction box with each new instruction", s.notifications)

    give_answers(s, fields, LAST_FIELDS)
    press(suite)
    for index, (caption, icon, text) in enumerate(tables.reveal(SPOKEN)):
        window = s.wait_mapped(caption)
        alert = await_alert(s, index, caption, text)
        seen = ([label.name for label in descendants(alert, "label")],
                [image.name for image in descendants(alert, "image")])
        expect(seen == ([text], [icon] if icon else []),
               f"dialog {index + 1}'s text as its one label and its icon named {icon}", seen)
        press(named(alert, "push button", "OK"))
        s.wait_unmapped(window, f"dialog {index + 1}")

    press(named(form, "push button", PLAY.quitter))
    s.wait_mapped(ABOUT_WINDOW)
    expect(not has_state(suite, "enabled"), "Suite dimmed while the About window shows", "it is enabled")
    about = s.window_accessible(FORM_ROLES, ABOUT_WINDOW)
    named(about, "label", "Fait Par...")
    ciao = named(about, "push button", PLAY.ciao)
    s.wait_for("the Ciao! button to show", lambda: has_state(ciao, "showing"), 20)
    press(ciao)
    await_exit_zero(s, "Ciao! was pressed through the accessibility interface")


# (fields filled before Suite is pressed, the instruction then heard, if
# any). Four fields at once pass two stages in one press, which rewrites the
# box twice, each time cleared and then written: the furthest instruction is
# heard, once. A press that changes nothing is not heard again.
HEARD = [
    ((1, 2, 3, 7), INSTRUCTIONS[2][1]),
    ((), None),
    ((4, 5, 6), INSTRUCTIONS[3][1]),
]


def tab_cycle(s, window, form, first):
    """The controls Tab visits from `first` round to it, as (role, name)."""
    def moved():
        now = s.focused(form)
        return now[0] if len(now) == 1 and (not cycle or now[0] != cycle[-1]) else None

    cycle = []
    # Not by a click: the pointer may stand there already, and xdotool
    # would wait for it to move.
    first.queryComponent().grabFocus()
    cycle.append(s.wait_for(f"'{first.name}' to take the focus", moved, 10))
    while len(cycle) < 30:
        s.key(window, "Tab")
        now = s.wait_for(f"Tab to move the focus on from {cycle[-1]}", moved, 10)
        if now == cycle[0]:
            return cycle
        cycle.append(now)
    raise Failure(f"expected Tab to come back to '{first.name}'; it went {cycle}")


SUITE = ("push button", "-V- Suite -V-")


def screen_reader(s):
    """Orca speaks each new instruction while the keyboard stays on Suite, the answers given through the
    accessibility interface; Tab still goes where it went."""
    s.listen_to_notifications()
    s.start_screen_reader()
    window = start_to_test_window(s)
    form, fields = test_window_parts(s)
    box, suite = instruction_box(form), named(form, "push button", "-V- Suite -V-")
    order = tab_cycle(s, window, form, fields[1])

    # The keyboard goes to Suite and stays there. Once Orca says so it has
    # caught up, as it works through events in order; behind a flood of them
    # it would drop those away from the focus.
    before = s.spoken()
    suite.queryComponent().grabFocus()
    s.wait_for("Orca to say the focus is on Suite",
               lambda: "-V- Suite -V- push button" in s.spoken()[len(before):])

    expected = []
    for filled, text in HEARD:
        give_answers(s, fields, filled)
        before = s.spoken()
        s.key(window, "space")
        if text is None:
            continue
        await_instruction(s, box, text, f"'{text[:30]}…'")
        expected.append(("Consignes", text))
        s.wait_for(f"{len(expected)} notifications", lambda: len(s.notifications) >= len(expected), 20)
        expect(s.notifications == expected, "one notification from 'Consignes' with its words per new instruction",
               s.notifications)
        words = " ".join(text.split())
        try:
            s.wait_for("Orca to speak the new instruction", lambda: words in s.spoken()[len(before):], 20)
        except Failure:
            raise Failure(f"expected Orca to speak '{words}'; it said '{s.spoken()[len(before):]}'")
        expect(s.focused(form) == [SUITE] and s.active_window() == window,
               "the keyboard focus still on Suite in the active test window",
               f"{s.focused(form)} in 0x{s.active_window():x}")
        s.screenshot(f"heard-{len(expected)}")

    again = tab_cycle(s, window, form, fields[1])
    expect(again == order, f"Tab to go round as before, {order}", again)
    expect(s.notifications == expected, "no other notification", s.notifications)


def close_main(s):
    """WM_DELETE_WINDOW to the test window mid-game ends the program, About never shown."""
    window = start_to_test_window(s)
    form, fields = test_window_parts(s)
    type_answers(s, fields, INSTRUCTIONS[1][0])
    s.click(*centre(named(form, "push button", "-V- Suite -V-")))
    await_instruction(s, instruction_box(form), INSTRUCTIONS[1][1], "the second instruction")
    s.send_delete(window)
    await_exit_zero(s, "WM_DELETE_WINDOW to the test window")
    s.catch_up()
    mapped = [name for what, _, name in s.seen if what == "map"]
    expect(ABOUT_WINDOW not in mapped, "the About window never mapped", mapped)


# Ways a person closes the About window.
ABOUT_CLOSINGS = {
    "box": ("the window manager's close, as its close button", lambda s, about: s.close_by_window_manager(about)),
    "alt-f4": ("Alt+F4", lambda s, about: s.key(about, "alt+F4")),
    "delete": ("WM_DELETE_WINDOW", lambda s, about: s.send_delete(about)),
}


def close_about(s, how):
    """Closing the About window before Ciao! shows ends the program with 0."""
    start_to_test_window(s)
    form, _ = test_window_parts(s)
    s.click(*centre(named(form, "push button", "Quitter")))
    about = s.wait_mapped(ABOUT_WINDOW)
    ciao = named(s.window_accessible(FORM_ROLES, ABOUT_WINDOW), "push button", "Ciao!")
    means, close = ABOUT_CLOSINGS[how]
    expect(not has_state(ciao, "showing"), f"Ciao! still hidden when the About window is closed by {means}",
           "it showed already")
    close(s, about)
    await_exit_zero(s, f"the About window was closed by {means}")


MOTIF_FUNCTIONS = {"resize": 0x2, "move": 0x4, "minimise": 0x8, "maximise": 0x10, "close": 0x20}

# (size asked for with xdotool windowsize, client size then read back). Each
# differs from the one before, so the window manager's answer can be awaited.
RESIZES = [
    ((400, 200), (400, 200)),
    ((800, 600), CLIENT_SIZE),
    ((450, 250), (450, 250)),
    ((600, 260), (CLIENT_SIZE[0], 260)),
    ((526, 280), CLIENT_SIZE),
]


def check_motif(s, window, what):
    hints = s.cardinals(window, "_MOTIF_WM_HINTS")
    functions = {name for name, bit in MOTIF_FUNCTIONS.items() if hints[1] & bit}
    expect(hints[0] & 1 and functions == {"move", "resize"},
           f"{what}'s _MOTIF_WM_HINTS to offer move and resize only", f"flags {hints[0]:#x}, functions {functions}")


def hints(s):
    """No close, minimise or maximise on either window; the test window no larger than designed."""
    window = start_to_test_window(s)
    check_motif(s, window, "the test window")
    # The dock lists the window under the desktop entry whose StartupWMClass
    # is the window's class.
    entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                         "org.example.Verolune.desktop")
    with open(entry, encoding="utf-8") as desktop:
        startup = dict(line.rstrip("\n").split("=", 1) for line in desktop if "=" in line)["StartupWMClass"]
    wm_class = s.xprop(window, "WM_CLASS")
    expect(wm_class.endswith(f'"verolune", "{startup}"'), f"WM_CLASS with the class {startup!r} the desktop "
           "entry names", wm_class)
    normal = s.xprop(window, "WM_NORMAL_HINTS")
    expect(f"program specified maximum size: {CLIENT_SIZE[0]} by {CLIENT_SIZE[1]}" in normal,
           f"WM_NORMAL_HINTS maximum {CLIENT_SIZE}", normal)
    for asked, expected in RESIZES:
        s.xdotool("windowsize", window, *asked)
        try:
            s.wait_for(f"the client to be {expected}", lambda: s.geometry(window)[2:] == expected, 10)
        except Failure:
            raise Failure(f"expected the test window {expected} after asking for {asked}; "
                          f"it is {s.geometry(window)[2:]}")
    s.screenshot("after-resizing")

    form, _ = test_window_parts(s)
    s.click(*centre(named(form, "push button", "Quitter")))
    about = s.wait_mapped(ABOUT_WINDOW)
    check_motif(s, about, "the About window")


# Whether each window manager honours the Motif function hints, which offer
# the program's windows no minimise and no maximise. Openbox keeps them by
# design.
HONOURS_MOTIF_FUNCTIONS = {"openbox": False, "xfwm4": True}
MINIMISE_MAXIMISE = ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT")


MOTIF_DECORATIONS = {"border": 0x2, "resize handles": 0x4, "title": 0x8, "menu": 0x10, "minimise": 0x20,
                     "maximise": 0x40}


def check_decorations(s, window, what, menu):
    """The Motif decorations as the window's border icons say: a border, a
    caption and resize handles, the window menu only with a system menu, and
    neither minimise nor maximise button (otherwise a window manager that
    honours the hints, xfwm4, draws them all)."""
    hints = s.cardinals(window, "_MOTIF_WM_HINTS")
    drawn = {name for name, bit in MOTIF_DECORATIONS.items() if hints[2] & bit}
    wanted = {"border", "resize handles", "title"} | ({"menu"} if menu else set())
    expect(hints[0] & 2 and drawn == wanted, f"{what}'s _MOTIF_WM_HINTS to ask for the decorations {sorted(wanted)}",
           f"flags {hints[0]:#x}, decorations {sorted(drawn)}")


def check_caption(s, window, what, shot, menu):
    """No minimise or maximise on offer where the window manager honours the
    hints, a window menu only where there is a system menu; and wherever the
    hints are not honoured, maximising moves and grows nothing."""
    s.screenshot(shot)
    check_decorations(s, window, what, menu)
    if HONOURS_MOTIF_FUNCTIONS[s.window_manager]:
        allowed = s.xprop(window, "_NET_WM_ALLOWED_ACTIONS")
        offered = [action for action in MINIMISE_MAXIMISE if action in allowed]
        expect(not offered, f"{what} to be offered neither minimise nor maximise by {s.window_manager}", allowed)
    before = s.geometry(window)
    x, y, width, _ = before
    _, _, top, _ = s.frame_extents(window)
    for how, ask in (("a maximise request", lambda: s.ask_maximize(window)),
                     ("a double click on its caption", lambda: s.click(x + width // 2, y - top // 2, times=2))):
        ask()
        s.settle()  # the window manager has done what it does; the program may still undo it

        def as_before():
            return s.geometry(window) == before and "MAXIMIZED" not in s.xprop(window, "_NET_WM_STATE")

        try:
            s.wait_for(f"{what} as it was", as_before, 10)
        except Failure:
            raise Failure(f"expected {what} to stay at {before}, not maximised, after {how}; it is at "
                          f"{s.geometry(window)}, {s.xprop(window, '_NET_WM_STATE')}")
    s.screenshot(f"{shot}-maximise-asked")


def caption_buttons(s):
    """Every window of the program, as this window manager frames it: centred where asked, no minimise or
    maximise where the hints are honoured, and never moved by maximising."""
    s.start_program()
    notice = s.wait_mapped(NOTICE.caption)
    expect_centred(s, notice, "the start-up notice")
    check_caption(s, notice, "the notice", "notice", menu=True)
    s.key(notice, "Return")
    s.wait_unmapped(notice, "the start-up notice")
    window = s.wait_mapped(TEST_WINDOW)
    expect_centred(s, window, "the test window")
    check_caption(s, window, "the test window", "test-window", menu=False)

    form, fields = test_window_parts(s)
    give_answers(s, fields, range(1, 12))
    s.click(*centre(named(form, "push button", "-V- Suite -V-")))
    for index, (caption, _, _) in enumerate(tables.reveal(SPOKEN)):
        dialog = s.wait_mapped(caption)
        if index == 0:
            expect_centred(s, dialog, "the first reveal dialog")
            check_caption(s, dialog, "a reveal dialog", "reveal-dialog", menu=True)
        s.key(dialog, "Return")
        s.wait_unmapped(dialog, f"dialog {index + 1}")

    s.click(*centre(named(form, "push button", "Quitter")))
    about = s.wait_mapped(ABOUT_WINDOW)
    frame = s.frame_position(about)
    expect(frame == ABOUT_FRAME_AT, f"the About window's frame at {ABOUT_FRAME_AT}", frame)
    check_caption(s, about, "the About window", "about-window", menu=False)


# A screen smaller than the test window, for small_screen.
SMALL_SCREEN = (400, 300)


def expect_on_screen(s, window, what, whole):
    """The frame's top-left corner inside the screen, and with `whole` all of it."""
    x, y, width, height = s.geometry(window)
    left, right, top, bottom = s.frame_extents(window)
    frame = (x - left, y - top, width + left + right, height + top + bottom)
    inside = frame[0] >= 0 and frame[1] >= 0
    if whole:
        inside = inside and frame[0] + frame[2] <= s.screen[0] and frame[1] + frame[3] <= s.screen[1]
    expect(inside, f"{what}'s frame{' wholly' if whole else ''} on the {s.screen} screen, its corner at least",
           f"the frame at {frame}")
    return frame


def small_screen(s):
    """On a screen smaller than the test window, each window keeps its size, is moved for its frame's
    corner and as much as fits to show, and every button is reached with Tab and pressed with Return."""
    window = start_to_test_window(s)
    expect(s.geometry(window)[2:] == CLIENT_SIZE, f"the test window's client area still {CLIENT_SIZE}",
           s.geometry(window)[2:])
    frame = expect_on_screen(s, window, "the test window", whole=False)
    expect(frame[:2] == (0, 0), "the test window's frame at the screen's top left corner", frame)
    s.screenshot("test-window")
    form, fields = test_window_parts(s)
    order = tab_cycle(s, window, form, fields[1])
    for button in ("-V- Suite -V-", "Quitter"):
        expect(("push button", button) in order, f"Tab to reach {button}", order)
    while s.focused(form) != [("push button", "Quitter")]:
        s.key(window, "Tab")
        s.wait_for("the focus to move", lambda: s.focused(form), 10)
    s.key(window, "Return")
    about = s.wait_mapped(ABOUT_WINDOW)
    expect_on_screen(s, about, "the About window", whole=True)
    ciao = named(s.window_accessible(FORM_ROLES, ABOUT_WINDOW), "push button", "Ciao!")
    s.wait_for("the Ciao! button to show", lambda: has_state(ciao, "showing"), 20)
    x, y = centre(ciao)
    expect(0 <= x < s.screen[0] and 0 <= y < s.screen[1], "Ciao! on the screen", (x, y))
    s.screenshot("about-ciao")
    s.key(about, "Tab")
    s.wait_for("Ciao! to take the focus", lambda: has_state(ciao, "focused"), 10)
    s.key(about, "Return")
    await_exit_zero(s, "Return on Ciao!")


# The density of dense_screen, and the window font's text height there,
# which places and sizes scale by over the designed 13: Liberation Sans,
# standing in for MS Sans Serif, at 22 pixels, 24.58 high against 12.28 at 11.
DENSE = 192
DENSE_TEXT_HEIGHT = 26


def scaled(value):
    """A designed place or size at DENSE, rounded as the layer rounds it."""
    return int(value * DENSE_TEXT_HEIGHT / 13 + 0.5)


def dense_screen(s):
    """At 192 pixels per inch, told as a desktop tells it (Xft.dpi), on a 1024x768 screen: each window
    is its design scaled by its font's text height, 26/13, the test window, wider than the screen, with
    its frame's corner on it, and the About window's banner slides to where it stops at 96, scaled."""
    s.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", f"Xft.dpi:\t{DENSE}\n"])
    window = start_to_test_window(s)
    client = s.geometry(window)[2:]
    expect(client == tuple(map(scaled, CLIENT_SIZE)), f"the test window's client area {CLIENT_SIZE} scaled",
           client)
    frame = expect_on_screen(s, window, "the test window", whole=False)
    expect(frame[0] == 0 and frame[1] + frame[3] <= s.screen[1], "the test window's frame at the screen's left "
           "edge, wider than the screen, and still centred from top to bottom", frame)
    form, fields = test_window_parts(s)
    give_answers(s, fields, range(1, 12))
    s.screenshot("test-window")
    s.click(*centre(named(form, "push button", "Quitter")))
    about = s.wait_mapped(ABOUT_WINDOW)
    about_client = s.geometry(about)
    size = (tables.box("Form2").width, tables.box("Form2").height)
    expect(about_client[2:] == tuple(map(scaled, size)), f"the About window's client area {size} scaled",
           about_client[2:])
    expect_on_screen(s, about, "the About window", whole=True)
    about_parts = s.window_accessible(FORM_ROLES, ABOUT_WINDOW)
    ciao = named(about_parts, "push button", "Ciao!")
    s.wait_for("the Ciao! button to show", lambda: has_state(ciao, "showing"), 20)
    import pyatspi

    banner = named(about_parts, "label", "Fait Par...").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    stop = tables.box("Form2", "Label1").left - 7 * 20
    expect(banner.x - about_client[0] == scaled(stop), f"the banner stopped at {stop} scaled",
           banner.x - about_client[0])
    s.screenshot("about-ciao")
    s.click(*centre(ciao))
    await_exit_zero(s, "Ciao!")


# IBus's Korean engine, composing from its first key (not in Latin mode).
HANGUL = ("hangul", {"org/freedesktop/ibus/engine/hangul": {"initial-input-mode": "'hangul'"}})
# Two-set keys: g k s compose the one syllable 한; the space ends it.
COMPOSED, KEYS = "한", "gks"
# A long answer, longer than the text the field hands an input method: the
# engine sees a window around the cursor, and its cursor in that window.
BEFORE, WORD, AFTER = "가" * 3000 + " ", "한국", " 나라" + "다" * 3000
AT = len(BEFORE) + len(WORD)
# The engine's hanja key turns a word into hanja: with no selection, the
# word just before the cursor; with one, the selected text. It then deletes
# that word relative to the cursor (DeleteSurroundingText) and commits the
# hanja. (name, selection or None, fault known in the field)
CONVERSIONS = [
    ("the word before the cursor", None, None),
    ("a selection", (len(BEFORE), AT), None),
]


def is_hanja(c):
    return 0x4E00 <= ord(c) <= 0x9FFF or 0xF900 <= ord(c) <= 0xFAFF


def dark_pixels(rgb):
    return sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i] + rgb[i + 1] + rgb[i + 2] < 240)


def input_method(s):
    """A real input method composing into a field: what is being composed
    shows in the field and is not yet its text; the syllable, once ended,
    is; in a long answer, the engine's conversion of a word to hanja
    replaces that word and nothing else."""
    settings = s.start_input_method(*HANGUL)
    start_to_test_window(s, **settings)
    form, fields = test_window_parts(s)
    field = fields[1]
    s.click(*centre(field))
    compose_into(s, field, lambda: s.pixels(field))


def input_method_wayland(s):
    """The same with the program a native Wayland client of KWin, nested in
    the X server, whose keys it gets from there. Windows have no place on
    the screen that the accessibility interface knows, so the field is
    focused through it, and the screen's pixels are read whole."""
    s.start_kwin()
    # Started with WAYLAND_DISPLAY set, the daemon names its address file
    # after it, where the toolkit's IBus module looks for it.
    settings = s.start_input_method(*HANGUL)
    s.start_program(QT_QPA_PLATFORM="wayland", **settings)
    app = s.accessible_app()
    notice = s.wait_for("the notice in the accessibility tree",
                        lambda: next((w for w in children(app) if w.getRoleName() == "alert"), None))
    press(named(notice, "push button", "OK"))
    form = s.window_accessible(FORM_ROLES, TEST_WINDOW)
    field = next(f for f in descendants(form, "text") if f.name == "1.")
    field.queryComponent().grabFocus()
    # With no window manager the X keyboard follows the pointer: into KWin's window.
    s.point(s.screen[0] // 2, s.screen[1] // 2)
    compose_into(s, field, s.screen_pixels)


def compose_into(s, field, pixels):
    s.wait_for("field 1. to take the keyboard", lambda: has_state(field, "focused"), 10)
    # The engine asks for the text around the cursor the first time it
    # needs it (here, with nothing to convert), and is given it from then on.
    s.xdotool("key", "F9")
    empty = dark_pixels(pixels())
    s.type_text(KEYS)
    # Drawn highlighted, far more than the cursor's few pixels.
    s.wait_for(f"'{COMPOSED}' being composed to show in field 1.",
               lambda: dark_pixels(pixels()) > empty + 60, 10)
    s.screenshot("composing")
    expect(text_of(field) == "", "nothing in field 1.'s text while the syllable is composed",
           repr(text_of(field)))
    s.xdotool("key", "space")
    s.wait_for(f"field 1. to hold '{COMPOSED} '", lambda: text_of(field) == COMPOSED + " ", 10)
    s.screenshot("committed")

    long = BEFORE + WORD + AFTER
    for name, selection, fault in CONVERSIONS:
        field.queryEditableText().setTextContents(long)
        s.wait_for("field 1. to hold the long answer", lambda: text_of(field) == long, 10)
        text = field.queryText()
        if selection:
            # From its start to the cursor, as Shift+Right selects.
            text.setCaretOffset(selection[0])
            text.addSelection(*selection)
        else:
            text.setCaretOffset(AT)
        expect(text.caretOffset == AT, f"the cursor after '{WORD}' ({name})", text.caretOffset)
        s.xdotool("key", "F9")
        s.xdotool("key", "Return")
        seen = s.wait_for(f"'{WORD}' turned into hanja ({name})", lambda: text_of(field) != long and text_of(field),
                          10)
        s.screenshot(f"hanja-{name.replace(' ', '-')}")
        lo = len(BEFORE)
        right = (len(seen) == len(long) and seen[:lo] == long[:lo] and seen[AT:] == long[AT:]
                 and all(is_hanja(c) for c in seen[lo:AT]))
        if fault and not right:
            print(f"known fault ({name}): {fault}; around the word: {seen[lo - 4:lo + 6]!r}", file=sys.stderr)
            continue
        expect(not fault, f"'{name}' still to fail as marked ({fault}): mend the mark", "it works")
        expect(right, f"'{WORD}' alone replaced by its hanja ({name})", repr(seen[lo - 4:lo + 6]))
        expect(text.caretOffset == AT, f"the cursor after the hanja ({name})", text.caretOffset)


SCENARIOS = {
    "typical": typical,
    "accessibility": accessibility,
    "close-main": close_main,
    **{f"close-about-{how}": functools.partial(close_about, how=how) for how in ABOUT_CLOSINGS},
    "hints": hints,
    "screen-reader": screen_reader,
    "caption-buttons": caption_buttons,
    "small-screen": small_screen,
    "dense-screen": dense_screen,
    "input-method": input_method,
    "input-method-wayland": input_method_wayland,
}
# The scenarios whose session has no window manager of its own.
NO_WINDOW_MANAGER = {"input-method-wayland"}
# The screen each scenario runs on, where not harness.SCREEN.
SCREENS = {"small-screen": SMALL_SCREEN}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=SCENARIOS)
    parser.add_argument("--program", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--window-manager", choices=HONOURS_MOTIF_FUNCTIONS, default="openbox")
    args = parser.parse_args()
    name = args.scenario if args.window_manager == "openbox" else f"{args.scenario}-{args.window_manager}"

    def run():
        # One session per process: pyatspi stays on the first bus it finds.
        manager = None if args.scenario in NO_WINDOW_MANAGER else args.window_manager
        with harness.Session(args.program, args.xwin, name, args.shots, manager,
                             SCREENS.get(args.scenario, harness.SCREEN)) as session:
            SCENARIOS[args.scenario](session)

    return harness.xsession.run_check(name, SCENARIO_LIMIT, run)


if __name__ == "__main__":
    sys.exit(main())
