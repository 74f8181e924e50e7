"""The program on the desktops most people run: KWin and GNOME Shell on Wayland.

    /usr/bin/python3 desktops.py NAME --program build/verolune --shots build/screenshots

NAME is COMPOSITOR-MODE: COMPOSITOR kwin or gnome, nested in an Xvfb of the
test's own with private session and accessibility buses; MODE wayland (no X
server: the program runs natively) or xwayland (the compositor's Xwayland
beside it: the program picks X11 itself). The whole game is played through
the accessibility interface and the compositor's pointer and keyboard, and
the compositor is asked what it shows: captions, app ids, sizes, who is
transient for whom, and the stacking. Beside Xwayland, the program must
still run natively when QT_QPA_PLATFORM asks for Wayland, and when its X
server cannot be reached.

Run with Debian's /usr/bin/python3: pyatspi exists only for it.
"""

import argparse
import glob
import json
import os
import re
import select
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "realwindow"))
import harness  # noqa: E402,F401  (puts tools/ on the path)
import tables  # noqa: E402
import xsession  # noqa: E402
from harness import Failure, children, descendants, expect, has_state, named, press, text_of  # noqa: E402

SOURCE = os.path.join(HERE, "..", "..")
SCREEN = (1280, 1024)
# Each run, start to end, stays under CTest's limit so that the session still
# ends what it started.
LIMIT = 100
APP_ID = "org.example.Verolune"
TEXTS = tables.texts()
NOTICE = TEXTS["notice"]
TEST_WINDOW = tables.CAPTIONS["Form1"]
ABOUT_WINDOW = tables.CAPTIONS["Form2"]
CLIENT_SIZE = (tables.box("Form1").width, tables.box("Form1").height)
FORM_ROLES = ("frame", "filler")
ANSWERS = {1: "4", 2: "12", 3: "Élodie", 4: "Ève", 5: "Ça-Ira", 6: "Noël", 7: "Gaëtan",
           8: "À la claire fontaine", 9: "Ça plane pour moi", 10: "L'été indien", 11: "Ô Canada"}


class Desktop(xsession.Session):
    """Xvfb, the buses, and a compositor nested in the Xvfb; use with `with`.
    windows() answers, bottom to top, what the compositor shows of the
    program's windows: dicts with caption, app, frame (x, y, w, h), parent
    (the caption of the window it is transient for), active."""

    kind = None

    def __init__(self, mode, program, shots):
        super().__init__(f"{self.kind}-{mode}", screen=SCREEN, window_manager=False, accessibility=True)
        self.mode = mode
        self.program = program
        self.shots = os.path.join(shots, f"{self.kind}-{mode}")
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.shot_number = 0
        self.app = None
        self.pumping = False
        self.wayland = "wayland-verolune"
        self.xwayland = None
        # Whether the keyboard must come back to a box, or the About window,
        # after a click on the window they block.
        self.keys_follow = True
        self.install_desktop_entry()

    def install_desktop_entry(self):
        """The desktop entry and icon where the package puts them, in the session's own data folder."""
        data = self.env["XDG_DATA_HOME"]
        for source, folder in ((os.path.join(SOURCE, "packaging", f"{APP_ID}.desktop"), "applications"),
                               (os.path.join(SOURCE, "app", "icons", "verolune.png"), "icons/hicolor/32x32/apps")):
            os.makedirs(os.path.join(data, folder), exist_ok=True)
            shutil.copy(source, os.path.join(data, folder))

    def start(self):
        super().start()
        # pyatspi finds the buses through these when it is first imported.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        self.start_compositor()

    def program_env(self):
        # No QT_QPA_PLATFORM: the program chooses. With Xwayland it must
        # choose X11, without any X server Wayland.
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(WAYLAND_DISPLAY=self.wayland, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if self.xwayland:
            env.update(self.xwayland)
        return env

    def start_program(self):
        self.program_process = self.start_process("verolune", [self.program], env=self.program_env(),
                                                  log=os.path.join(self.shots, "verolune.log"))
        return self.program_process

    def wait_exit(self, timeout=20):
        try:
            return self.program_process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"expected the program to end within {timeout} s; it is still running")

    # ------------------------------------------------------------ reading

    def ours(self, window):
        """Whether the compositor knows `window` as the program's: by its app
        id natively, by the class that the desktop entry's StartupWMClass
        names on X11."""
        return window["app"] == APP_ID if not self.xwayland else window["class"].lower() == "verolune"

    def program_windows(self):
        return [w for w in self.windows() if self.ours(w)]

    def window(self, caption, timeout=20, besides=()):
        """The window `caption` shown, other than those whose ids are in `besides`."""
        return self.wait_for(f"the compositor to show a window '{caption}'",
                             lambda: next((w for w in self.program_windows() if w["caption"] == caption and
                                           w["id"] not in besides), None), timeout)

    def gone(self, caption, timeout=20):
        self.wait_for(f"the window '{caption}' to go", lambda: all(
            w["caption"] != caption for w in self.program_windows()), timeout)

    def above(self, upper, lower):
        """Whether the window `upper` is stacked above `lower` (captions)."""
        order = [w["caption"] for w in self.program_windows()]
        return upper in order and lower in order and order.index(upper) > order.index(lower)

    def stacking(self):
        return [w["caption"] for w in self.program_windows()]

    def check_icon(self):
        """Under Xwayland the program is an X11 client that sends its icon;
        natively the compositor takes it from the desktop entry its app id
        names (checked apart, where the compositor tells)."""
        if not self.xwayland:
            return
        env = dict(self.env, **self.xwayland)
        found = xsession.call(["xdotool", "search", "--name", f"^{TEST_WINDOW}$"], env)
        ids = found.stdout.split()
        expect(ids, f"the test window an X11 client of Xwayland ({self.xwayland['DISPLAY']})", found.stderr.strip())
        icon = xsession.call(["xprop", "-id", ids[0], "_NET_WM_ICON"], env)
        expect("Icon (32 x 32)" in icon.stdout, "the program's 32x32 icon in _NET_WM_ICON",
               icon.stdout[:80])

    # ------------------------------------------------------------- input

    def xdotool(self, *args):
        return self.run(["xdotool", *map(str, args)])

    def click(self, x, y):
        """A click at (x, y) of the compositor's output (its nested window
        sits at 0,0 of the Xvfb), the button held as long as a person holds
        it: mutter grants an activation only on the serial of a press, and
        the toolkit asks with its latest input's."""
        # Not --sync: that waits for a move, and the pointer may stand there already.
        self.xdotool("mousemove", x, y, "sleep", "0.1", "mousedown", 1, "sleep", "0.15", "mouseup", 1)

    def key(self, key):
        self.xdotool("key", key)

    def screenshot(self, stage):
        self.shot_number += 1
        path = os.path.join(self.shots, f"{self.shot_number:02d}-{stage}.png")
        self.run(["import", "-window", "root", path], timeout=30)
        return path

    # ------------------------------------------------------ accessibility

    def pump(self):
        if self.pumping:
            from gi.repository import GLib

            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)

    def accessible_app(self):
        if self.app is None:
            import pyatspi

            self.pumping = True

            def find():
                return next((c for c in children(pyatspi.Registry.getDesktop(0)) if c.name == "Verolune"), None)

            self.app = self.wait_for("the program to appear in the accessibility tree", find, xsession.STARTING)
        return self.app

    def window_accessible(self, roles, name, timeout=20):
        app = self.accessible_app()
        return self.wait_for(f"a showing window ({' or '.join(roles)}) named '{name}' in the accessibility tree",
                             lambda: next((w for w in children(app) if w.getRoleName() in roles and w.name == name
                                           and has_state(w, "showing")), None), timeout)


class KWin(Desktop):
    """kwin_wayland in the Xvfb (its X11 backend: xdotool drives its seat),
    read through its scripting interface on the session bus."""

    kind = "kwin"

    def start_compositor(self):
        # The installed binary carries a file capability that a container may
        # refuse to honour: a plain copy runs anywhere.
        binary = os.path.join(self.dir, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", binary)
        args = [binary, "--x11-display", self.display, "--socket", self.wayland, "--no-lockscreen",
                "--width", str(SCREEN[0]), "--height", str(SCREEN[1])]
        if self.mode == "xwayland":
            # The session's first client is told Xwayland's display.
            said = os.path.join(self.dir, "xwayland.env")
            helper = os.path.join(self.dir, "session.sh")
            with open(helper, "w") as out:
                out.write(f'#!/bin/sh\nenv > "{said}.part" && mv "{said}.part" "{said}"\nexec sleep 100000\n')
            os.chmod(helper, 0o755)
            args += ["--xwayland", "--exit-with-session", helper]
        env = dict(self.env, QT_LOGGING_RULES="kwin_scripting=true", KDE_DEBUG="1")
        self.start_process("kwin", args, env=env)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], self.wayland)
        self.wait_for("KWin's Wayland socket", lambda: os.path.exists(socket), xsession.STARTING)
        self.wait_for("KWin's scripting on the session bus", lambda: xsession.call(
            ["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
             "org.freedesktop.DBus.Introspectable.Introspect"], self.env).returncode == 0, xsession.STARTING)
        if self.mode == "xwayland":
            self.wait_for("KWin's Xwayland", lambda: os.path.exists(said), xsession.STARTING)
            with open(said) as env_file:
                told = dict(line.rstrip("\n").split("=", 1) for line in env_file if "=" in line)
            self.xwayland = {k: told[k] for k in ("DISPLAY", "XAUTHORITY") if k in told}
        self.queries = 0

    def kwin(self, path, method, *args):
        return self.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", path, method, *args])

    def windows(self):
        self.queries += 1
        marker = f"verolune-windows-{self.queries}"
        script = os.path.join(self.dir, f"{marker}.js")
        with open(script, "w") as out:
            out.write(KWIN_WINDOWS.replace("MARKER", marker))
        reply = self.kwin("/Scripting", "org.kde.kwin.Scripting.loadScript", f"string:{script}",
                          f"string:{marker}")
        number = reply.split()[-1]
        self.kwin(f"/{number}", "org.kde.kwin.Script.run")
        try:
            def said():
                with open(os.path.join(self.dir, "kwin.log"), errors="replace") as log:
                    for line in log:
                        at = line.find(marker + " ")
                        if at >= 0:
                            return [json.loads(line[at + len(marker) + 1:])]
                return None

            found = self.wait_for("KWin's script to answer", said, 10)[0]
        finally:
            self.kwin(f"/{number}", "org.kde.kwin.Script.stop")
            os.remove(script)
        return sorted(found, key=lambda w: w["stacking"])


# Bottom to top, KWin's own order; print() goes to KWin's log.
KWIN_WINDOWS = r"""
var found = [];
var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
    var c = all[i];
    var g = c.frameGeometry, b = c.bufferGeometry;
    found.push({id: String(c.internalId), caption: c.caption, app: c.desktopFileName,
                class: String(c.resourceClass),
                frame: [g.x, g.y, g.width, g.height], buffer: [b.width, b.height],
                parent: c.transientFor ? c.transientFor.caption : null, modal: c.modal,
                keepAbove: c.keepAbove, active: c.active, stacking: c.stackingOrder, layer: c.layer,
                minimizable: c.minimizable, maximizable: c.maximizable, noBorder: c.noBorder,
                maxSize: [c.maxSize.width, c.maxSize.height], skipTaskbar: c.skipTaskbar,
                demandsAttention: c.demandsAttention});
}
print("MARKER " + JSON.stringify(found));
"""


class Gnome(Desktop):
    """GNOME Shell nested in the Xvfb (xdotool drives its seat), on private
    session and system buses, read through a small extension of the test's
    own (windows@verolune.example.org, beside this file)."""

    kind = "gnome"
    EXTENSION = "windows@verolune.example.org"

    def start_bus(self):
        # Only the accessibility bus and dconf may be started on demand:
        # otherwise the shell starts Evolution's services, online accounts
        # and the portals.
        services = os.path.join(self.dir, "services")
        os.makedirs(services)
        for name in ("org.a11y.Bus.service", "ca.desrt.dconf.service"):
            shutil.copy(os.path.join("/usr/share/dbus-1/services", name), services)
        for bus, folder in (("session", services), ("system", None)):
            config = os.path.join(self.dir, f"{bus}-bus.conf")
            with open(config, "w") as out:
                out.write(BUS_CONFIG.format(services=f"<servicedir>{folder}</servicedir>" if folder else ""))
            daemon = self.start_process(f"dbus-{bus}", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                                        "--print-address=1"], stdout=subprocess.PIPE, text=True)
            ready, _, _ = select.select([daemon.stdout], [], [], xsession.STARTING)
            address = daemon.stdout.readline().strip() if ready else ""
            if not address:
                raise Failure(f"expected the private {bus} bus to print its address; it printed nothing")
            self.env["DBUS_SESSION_BUS_ADDRESS" if bus == "session" else "DBUS_SYSTEM_BUS_ADDRESS"] = address

    def start_compositor(self):
        extensions = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions")
        os.makedirs(extensions)
        shutil.copytree(os.path.join(HERE, self.EXTENSION), os.path.join(extensions, self.EXTENSION))
        # The settings, as a dconf database the shell reads at start: the
        # extension on, no welcome dialog.
        keys = os.path.join(self.dir, "dconf-keys")
        os.makedirs(keys)
        with open(os.path.join(keys, "settings"), "w") as out:
            out.write(f"[org/gnome/shell]\nenabled-extensions=['{self.EXTENSION}']\n"
                      "disable-user-extensions=false\nwelcome-dialog-last-shown-version='999'\n")
        database = os.path.join(self.env["XDG_CONFIG_HOME"], "dconf")
        os.makedirs(database, exist_ok=True)
        self.run(["dconf", "compile", os.path.join(database, "user"), keys])
        args = ["gnome-shell", "--nested", "--wayland", "--wayland-display", self.wayland]
        if self.mode == "wayland":
            args.append("--no-x11")
        # The desktop entry counts only where its Exec is found, as installed.
        env = dict(self.env, MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{SCREEN[0]}x{SCREEN[1]}",
                   PATH=os.path.dirname(self.program) + os.pathsep + self.env["PATH"])
        self.start_process("gnome-shell", args, env=env)
        self.wait_for("GNOME Shell and its extension on the session bus", self.answers, xsession.STARTING)
        if self.mode == "xwayland":
            # Mutter picks Xwayland's display itself and says which; its
            # cookie is in the runtime folder.
            def display():
                with open(os.path.join(self.dir, "gnome-shell.log"), errors="replace") as log:
                    found = re.search(r"Using public X11 display (:\d+)", log.read())
                return found and found.group(1)

            number = self.wait_for("GNOME Shell to say which display Xwayland has", display, xsession.STARTING)
            cookies = glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
            expect(len(cookies) == 1, "one Xwayland cookie from mutter", cookies)
            self.xwayland = {"DISPLAY": number, "XAUTHORITY": cookies[0]}
        # Out of the overview once started (the extension sees to it).
        time.sleep(1)

    def answers(self):
        return xsession.call(GNOME_WINDOWS, self.env).returncode == 0

    def windows(self):
        done = xsession.call(GNOME_WINDOWS, self.env)
        if done.returncode != 0:
            raise Failure(f"GNOME Shell's window list failed: {done.stderr.strip()}")
        # gdbus prints ('...',) with the string quoted as GVariant text.
        import ast

        text = done.stdout.strip()
        return json.loads(ast.literal_eval(text[1:-2].strip()) if text.startswith("(") else text)

    def check_icon(self):
        super().check_icon()
        window = self.window(TEST_WINDOW)
        expect(window["icon"], "GNOME Shell to show the program's icon (from the desktop entry)", window)


GNOME_WINDOWS = ["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                 "/org/example/Verolune/Windows", "--method", "org.example.Verolune.Windows.List"]

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  {services}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


DESKTOPS = {"kwin": KWin, "gnome": Gnome}


# ------------------------------------------------------------------ the game

def client_size(s, caption, roles=FORM_ROLES):
    """The window's client size as the program sees it (the accessibility interface)."""
    import pyatspi

    box = s.window_accessible(roles, caption).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.width, box.height)


def point_outside(window, cover):
    """A point of `window` (frame) away from `cover` (frame), well inside the client."""
    x, y, width, height = window["frame"]
    cx, cy, cw, ch = cover["frame"]
    for px, py in ((x + 40, y + height - 30), (x + width - 40, y + height - 30), (x + 40, y + 60),
                   (x + width - 40, y + 60)):
        if not (cx <= px < cx + cw and cy <= py < cy + ch):
            return px, py
    return None


def check_kept_above(s, shown, what, keyboard):
    """The window `shown` is above the test window, transient for it, and
    stays above it, with the keyboard where `keyboard`, after a click on the
    test window."""
    caption = shown["caption"]
    # On X11 a window that stays on top is kept there by the window manager
    # (the toolkit makes only dialogs transient there).
    expect(shown["parent"] == TEST_WINDOW or (s.xwayland and shown.get("keepAbove") and caption == ABOUT_WINDOW),
           f"{what} transient for the test window" + (" (or kept above)" if s.xwayland else ""),
           {k: shown.get(k) for k in ("parent", "keepAbove")})
    expect(s.above(caption, TEST_WINDOW), f"{what} above the test window (bottom to top)", s.stacking())
    test_window = s.window(TEST_WINDOW)
    point = point_outside(test_window, shown)
    if point:
        s.click(*point)
        time.sleep(0.3)
        expect(s.above(caption, TEST_WINDOW), f"{what} still above the test window after a click on it",
               s.stacking())
        if keyboard:
            try:
                s.wait_for(f"{what} to have the keyboard again after the click on the blocked test window",
                           lambda: any(w["id"] == shown["id"] and w["active"] for w in s.program_windows()), 5)
            except Failure as failure:
                active = [w["caption"] for w in s.windows() if w["active"]]
                raise Failure(f"{failure} (active: {active}; clicked at {point})")
    return point


def game(s):
    s.start_program()
    notice = s.wait_for("the start-up notice", lambda: next(
        (w for w in s.windows() if w["caption"] == NOTICE.caption), None))
    expect(s.ours(notice), f"the notice known as the program's (app id {APP_ID}; on X11 the class Verolune)",
           {k: notice[k] for k in ("app", "class")})
    windows = s.program_windows()
    expect([w["caption"] for w in windows] == [NOTICE.caption], "the start-up notice as the program's first window",
           [w["caption"] for w in windows])
    s.screenshot("notice")
    alert = s.window_accessible(("alert",), NOTICE.caption)
    expect(alert.description == NOTICE.fill(), "the notice's text", alert.description)
    s.wait_for("the notice to have the keyboard", lambda: s.window(NOTICE.caption)["active"], 10)
    s.key("Return")
    s.gone(NOTICE.caption)

    s.window(TEST_WINDOW)
    try:
        s.wait_for(f"a {CLIENT_SIZE} client", lambda: client_size(s, TEST_WINDOW) == CLIENT_SIZE, 5)
    except Failure:
        raise Failure(f"expected the test window's client {CLIENT_SIZE}; saw {client_size(s, TEST_WINDOW)} "
                      f"(the compositor: {s.window(TEST_WINDOW)})")
    s.screenshot("test-window")
    s.check_icon()

    form = s.window_accessible(FORM_ROLES, TEST_WINDOW)
    fields = {int(f.name[:-1]): f for f in descendants(form, "text") if f.name.endswith(".")}
    expect(sorted(fields) == list(range(1, 12)), "fields named '1.' to '11.'", sorted(fields))
    box = named(form, "text", "Consignes")
    suite = named(form, "push button", "-V- Suite -V-")
    instructions = tables.instructions()
    expect(text_of(box) == instructions[0][1], "the first instruction", text_of(box))
    for filled, text in instructions[1:] + [(tables.LAST_FIELDS, None)]:
        for number in filled:
            fields[number].queryEditableText().insertText(0, ANSWERS[number], len(ANSWERS[number]))
            s.wait_for(f"field {number}. to hold '{ANSWERS[number]}'",
                       lambda: text_of(fields[number]) == ANSWERS[number])
        press(suite)
        if text:
            s.wait_for(f"the instruction '{text[:30]}…'", lambda: text_of(box) == text, 20)

    keyboard = []
    closed = set()
    for index, (caption, _, text) in enumerate(tables.reveal(ANSWERS)):
        what = f"box {index + 1} ('{caption}')"
        app = s.accessible_app()
        alert = s.wait_for(what, lambda: next((a for a in children(app) if a.getRoleName() == "alert" and
                                               a.name == caption and a.description == text and
                                               has_state(a, "showing")), None))
        # Three boxes in turn have one caption.
        shown = s.window(caption, besides=closed)
        if index == 0:
            s.screenshot("first-box")
        # Whether the keys reach it after the click, Return tells: under
        # Xwayland the toolkit passes them on to the box itself, whichever
        # window the compositor calls active.
        check_kept_above(s, shown, what, keyboard=False)
        # Where Return does not reach it, OK is pressed for it, and what a
        # user would meet is told.
        s.key("Return")
        try:
            # Once Return has been lost, a shorter wait: it is told, not required.
            s.wait_for(f"{what} to close on Return", lambda: not has_state(alert, "showing"),
                       3 if all(keyboard) else 1)
            keyboard.append(True)
        except Failure:
            keyboard.append(False)
            press(named(alert, "push button", "OK"))
        s.wait_for(f"{what} to go", lambda: all(w["id"] != shown["id"] for w in s.program_windows()))
        closed.add(shown["id"])
    print(f"desktops: Return reached {sum(keyboard)} of the {len(keyboard)} boxes after a click on the test window")
    if s.keys_follow:
        expect(all(keyboard), "every box to take Return after a click on the test window", keyboard)

    press(named(form, "push button", "Quitter"))
    about = s.window(ABOUT_WINDOW)
    s.screenshot("about")
    check_kept_above(s, about, "the About window", keyboard=s.keys_follow)
    about_parts = s.window_accessible(FORM_ROLES, ABOUT_WINDOW)
    ciao = named(about_parts, "push button", "Ciao!")
    s.wait_for("the Ciao! button to show", lambda: has_state(ciao, "showing"), 20)
    expect(s.above(ABOUT_WINDOW, TEST_WINDOW), "the About window above the test window when Ciao! shows",
           s.stacking())
    s.screenshot("ciao")
    press(ciao)
    code = s.wait_exit(20)
    expect(code == 0, "exit code 0 after Ciao!", code)
    if s.xwayland:
        for what, change in (("asked for", {"QT_QPA_PLATFORM": "wayland"}),
                             ("with an X server that cannot be reached", {"DISPLAY": ":239"})):
            natively(s, what, change)


def natively(s, what, change):
    """The program, started with the environment `change`d, runs natively on Wayland."""
    program = s.start_process("verolune-native", [s.program], env=dict(s.program_env(), **change))
    notice = s.wait_for(f"the start-up notice on Wayland, {what}", lambda: next(
        (w for w in s.windows() if w["caption"] == NOTICE.caption), None))
    on_x = xsession.call(["xdotool", "search", "--name", f"^{NOTICE.caption}$"], dict(s.env, **s.xwayland))
    expect(notice["class"] == APP_ID and not on_x.stdout.split(),
           f"the notice a native Wayland window, {what} (the app id as its class, no X11 window)",
           (notice["class"], on_x.stdout.split()))
    s.end(program)
    s.wait_for("the notice to go", lambda: all(w["caption"] != NOTICE.caption for w in s.windows()))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("name", help="COMPOSITOR-MODE, e.g. kwin-wayland")
    parser.add_argument("--program", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    kind, _, mode = args.name.partition("-")
    if kind not in DESKTOPS or mode not in ("wayland", "xwayland"):
        parser.error(f"unknown desktop {args.name}")

    def check():
        with DESKTOPS[kind](mode, os.path.abspath(args.program), args.shots) as s:
            game(s)

    return xsession.run_check(f"desktops {args.name}", LIMIT, check)


if __name__ == "__main__":
    sys.exit(main())
