"""The program in a real window system, driven and read from outside.

Each session (tools/xsession.py) has its own X server, openbox as window
manager, and a private D-Bus session with its accessibility bus; on top of
it a watcher reports every window mapped and unmapped, in order. Everything
started is ended when the session ends, whether the scenario passed or not.

Run with Debian's /usr/bin/python3: pyatspi exists only for it.
"""

import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time

# tools/: the X session, and the tables the scenarios read.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import xsession  # noqa: E402
from xsession import STARTING, Failure  # noqa: E402,F401

SCREEN = (1024, 768)

# The speech server's synthesizer for the tests: printf, appending each piece
# of text it is given to SPOKEN, UTF-8 in and out, in long pieces. The text
# comes as $DATA with its quotes escaped.
WRITER = r"""GenericExecuteSynth "printf '%s\\n' \'$DATA\' >> SPOKEN"
GenericMaxChunkLength 100000
GenericLanguage "en" "en" "utf-8"
GenericLanguage "fr" "fr" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "fr" "MALE1" "fr"
"""


def expect(condition, expected, seen):
    if not condition:
        raise Failure(f"expected {expected}; saw {seen}")


class Session(xsession.Session):
    """Xvfb + a window manager (openbox unless told) + the buses + the program; use with `with`."""

    def __init__(self, program, xwin, name, shots, window_manager="openbox", screen=SCREEN):
        super().__init__(name, screen=screen, window_manager=window_manager, accessibility=True)
        self.program = program
        self.xwin = xwin
        self.shots = os.path.join(shots, name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.events = queue.Queue()  # (what, window, name) from xwin watch
        self.seen = []  # every such event so far
        self.app = None
        self.pumping = False
        self.heard = []  # accessibility events, see listen()
        self.notifications = []  # see listen_to_notifications()
        self.speech = None  # see start_screen_reader()
        self.shot_number = 0

    # ----------------------------------------------------------- start, end

    def start(self):
        super().start()
        # pyatspi finds the buses through these when it is first imported.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        self._start_watch()

    def _start_watch(self):
        watch = self.start_process("xwin", [self.xwin, "watch"], stdout=subprocess.PIPE, text=True, bufsize=1)
        ready = threading.Event()

        def read():
            for line in watch.stdout:
                parts = line.rstrip("\n").split(" ", 2)
                if parts == ["ready"]:
                    ready.set()
                elif parts == ["mark"]:
                    self.events.put(("mark", 0, ""))
                elif len(parts) >= 2:
                    self.events.put((parts[0], int(parts[1], 16), parts[2] if len(parts) > 2 else ""))

        threading.Thread(target=read, daemon=True).start()
        if not ready.wait(STARTING):
            raise Failure(f"expected the map watcher to start within {STARTING} s; it did not")

    def start_program(self, **settings):
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.update(settings)
        self.program_process = self.start_process("verolune", [self.program], env=env)
        return self.program_process

    def start_kwin(self):
        """KWin as a Wayland compositor drawing into a window of this
        session's X server, which gives it its keyboard; clients then find
        it through WAYLAND_DISPLAY. The packaged binary carries a file
        capability that may not be granted here: a plain copy runs."""
        installed = shutil.which("kwin_wayland")
        if not installed:
            raise Failure("expected kwin_wayland to run; it is not installed (Debian package kwin-wayland; "
                          "tools/install-deps test installs the tools)")
        kwin = os.path.join(self.dir, "kwin_wayland")
        shutil.copy(installed, kwin)
        socket = "wayland-verolune"
        self.start_process("kwin", [kwin, "--x11-display", self.env["DISPLAY"], "--socket", socket,
                                    "--no-lockscreen", "--width", str(self.screen[0]), "--height",
                                    str(self.screen[1])])
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], socket)
        self.wait_for("KWin's Wayland socket", lambda: os.path.exists(path), STARTING)
        self.env["WAYLAND_DISPLAY"] = socket

    def start_input_method(self, engine, settings):
        """An IBus daemon on a bus of its own, with no panel, `engine` chosen
        and `settings` ({schema path: {key: value}}) in a settings file of
        the session's own; returns what the program needs to use it."""
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "keyfile"), "w") as keyfile:
            for path, values in settings.items():
                keyfile.write(f"[{path}]\n" + "".join(f"{k}={v}\n" for k, v in values.items()))
        address = f"unix:path={os.path.join(self.dir, 'ibus')}"
        self.env.update(GSETTINGS_BACKEND="keyfile", IBUS_ADDRESS=address)
        # Its settings in memory: the configuration it would start otherwise
        # needs dconf, and with none the engine never comes up.
        self.start_process("ibus-daemon", ["ibus-daemon", "--address", address, "--panel", "disable",
                                           "--emoji-extension", "disable", "--config", "/usr/libexec/ibus-memconf",
                                           "--cache", "none", "--verbose"])

        def chosen():
            done = xsession.call(["ibus", "engine", engine], self.env)
            return done.returncode == 0 and xsession.call(["ibus", "engine"], self.env).stdout.strip() == engine

        self.wait_for(f"IBus to take the engine '{engine}'", chosen, STARTING)
        return {"QT_IM_MODULE": "ibus"}

    def start_screen_reader(self):
        """Orca, speaking through a speech server of the session's own whose
        synthesizer writes down what it is given (spoken()), with no sound
        device. Returns once Orca has said it is on."""
        speech = self.speech = os.path.join(self.dir, "speech")
        # What Orca did and why, for when a scenario fails: see dump_logs.
        self.orca_debug = os.path.join(self.dir, "orca-debug.log")
        os.makedirs(os.path.join(speech, "modules"))
        with open(os.path.join(speech, "speechd.conf"), "w") as conf:
            conf.write(f'LogDir "{speech}"\nAudioOutputMethod "libao"\n'
                       'AddModule "writer" "sd_generic" "writer.conf"\nDefaultModule writer\n')
        with open(os.path.join(speech, "modules", "writer.conf"), "w") as conf:
            conf.write(WRITER.replace("SPOKEN", os.path.join(speech, "spoken.txt")))
        # The speech server opens a sound device even for this synthesizer:
        # libao's null one.
        with open(os.path.join(self.env["HOME"], ".libao"), "w") as conf:
            conf.write("default_driver=null\n")
        socket = os.path.join(speech, "socket")
        self.start_process("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                                 "--config-dir", speech, "--communication-method", "unix_socket",
                                                 "--socket-path", socket])
        self.wait_for("the speech server's socket", lambda: os.path.exists(socket), STARTING)
        self.start_process("orca", ["orca", "--debug-file", self.orca_debug],
                           env=dict(self.env, SPEECHD_ADDRESS=f"unix_socket:{socket}", GSETTINGS_BACKEND="memory"))
        self.wait_for("Orca to say 'Screen reader on'", lambda: "Screen reader on" in self.spoken(), STARTING)

    def spoken(self):
        """All the screen reader has spoken so far, its white space made single spaces."""
        try:
            with open(os.path.join(self.speech, "spoken.txt"), errors="replace") as said:
                return " ".join(said.read().split())
        except FileNotFoundError:
            return ""

    def dump_logs(self):
        super().dump_logs()
        if self.speech and os.path.exists(self.orca_debug):
            with open(self.orca_debug, errors="replace") as debug:
                said = [line.rstrip() for line in debug if "SPEECH OUTPUT" in line]
            print("--- what Orca spoke ---\n" + "\n".join(said[-40:]), file=sys.stderr)
        print("--- windows mapped and unmapped, in order ---", file=sys.stderr)
        for what, window, name in self.seen:
            print(f"{what} 0x{window:x} {name}", file=sys.stderr)

    # --------------------------------------------------------------- waiting

    def pump(self):
        """Lets accessibility events arrive."""
        if self.pumping:
            from gi.repository import GLib

            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)

    def next_window_event(self, what, timeout=20):
        """The next map or unmap the watcher saw, as (what, window, name)."""
        deadline = time.monotonic() + timeout
        while True:
            self.pump()
            try:
                event = self.events.get(timeout=0.03)
            except queue.Empty:
                if time.monotonic() > deadline:
                    raise Failure(f"expected {what} within {timeout} s; no window was mapped or unmapped")
                continue
            self.seen.append(event)
            return event

    def catch_up(self):
        """Takes in every map and unmap the server has done so far."""
        self.run([self.xwin, "mark"])
        while self.next_window_event("the map watcher to catch up")[0] != "mark":
            pass

    def wait_mapped(self, caption, timeout=20):
        """Waits for the next window to be mapped; fails if it is not `caption`."""
        while True:
            what, window, name = self.next_window_event(f"a window '{caption}' to be mapped", timeout)
            if what == "map":
                expect(name == caption, f"the next window mapped to be '{caption}'", f"'{name}'")
                return window

    def wait_unmapped(self, window, what, timeout=20):
        while True:
            kind, seen, name = self.next_window_event(f"{what} to go away", timeout)
            expect(kind != "map", f"{what} (0x{window:x}) to go away before another window shows",
                   f"'{name}' mapped")
            if seen == window:
                return

    def wait_exit(self, timeout=20):
        deadline = time.monotonic() + timeout
        while self.program_process.poll() is None:
            if time.monotonic() > deadline:
                raise Failure(f"expected the program to end within {timeout} s; it is still running")
            self.pump()
            time.sleep(0.03)
        return self.program_process.returncode

    # ------------------------------------------------------ reading windows

    def xprop(self, window, prop):
        where = ["-root"] if window == "root" else ["-id", str(window)]
        return self.run(["xprop", *where, prop]).strip()

    def xprop_root(self, prop):
        return self.xprop("root", prop)

    def window_list(self, prop):
        """A root property holding windows, e.g. _NET_CLIENT_LIST_STACKING, bottom to top."""
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.xprop_root(prop))]

    def cardinals(self, window, prop):
        text = self.xprop(window, prop)
        expect("=" in text, f"window {window} to carry {prop}", text)
        return [int(v, 0) for v in text.split("=", 1)[1].replace(" ", "").split(",")]

    def geometry(self, window):
        """Client area: absolute x, y, width, height."""
        text = self.run(["xwininfo", "-id", str(window)])
        found = re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", text, re.M)
        values = {key: int(value) for key, value in found}
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])

    def frame_extents(self, window):
        """left, right, top, bottom, as the window manager added them."""
        return self.wait_for(f"the window manager to frame 0x{window:x}",
                             lambda: "=" in self.xprop(window, "_NET_FRAME_EXTENTS")
                             and self.cardinals(window, "_NET_FRAME_EXTENTS"), 10)

    def frame_position(self, window):
        x, y, _, _ = self.geometry(window)
        left, _, top, _ = self.frame_extents(window)
        return (x - left, y - top)

    def active_window(self):
        found = re.findall(r"0x[0-9a-f]+", self.xprop_root("_NET_ACTIVE_WINDOW"))
        return int(found[0], 16) if found else 0

    def settle(self):
        """Returns once the window manager has handled all that came before.

        The window manager works through its events in order, so once it has
        answered a request sent now, what was sent earlier has been handled:
        a way to await the absence of an effect."""
        count = self.cardinals("root", "_NET_NUMBER_OF_DESKTOPS")[0]
        wanted = count + 1 if count < 8 else count - 1
        self.xdotool("set_num_desktops", wanted)
        self.wait_for("the window manager to answer", lambda: self.cardinals("root", "_NET_NUMBER_OF_DESKTOPS")
                      == [wanted], 10)

    # ------------------------------------------------------------- driving

    def xdotool(self, *args):
        self.run(["xdotool", *args])

    def activate(self, window):
        """Makes `window` the one keys go to, the way a click on it would."""
        if self.active_window() != window:
            self.xdotool("windowactivate", window)
        self.wait_for(f"window 0x{window:x} to become active", lambda: self.active_window() == window, 10)

    def key(self, window, key):
        self.activate(window)
        self.xdotool("key", key)

    def click(self, x, y, times=1):
        self.point(x, y)
        self.xdotool("click", "--repeat", times, "--delay", 80, 1)

    def point(self, x, y):
        """Moves the pointer to x, y; `mousemove --sync` would wait for a
        move that never comes when it is there already."""
        at = dict(item.split(":") for item in self.run(["xdotool", "getmouselocation"]).split())
        if (int(at["x"]), int(at["y"])) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def close_by_window_manager(self, window):
        """What openbox's close button does: the window manager is asked to
        close the window, and sends it WM_DELETE_WINDOW."""
        self.run([self.xwin, "close", hex(window)])

    def ask_maximize(self, window):
        """What a maximise button does: the window manager is asked to maximise the window."""
        self.run([self.xwin, "maximize", hex(window)])

    def send_delete(self, window):
        """WM_DELETE_WINDOW straight to the window, as any window system's close."""
        self.run([self.xwin, "delete", hex(window)])

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)

    def pixels(self, accessible):
        """What the screen shows where `accessible` is, as raw RGB."""
        import pyatspi

        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        path = os.path.join(self.dir, "pixels.rgb")
        self.run(["import", "-window", "root", "-crop", f"{box.width}x{box.height}+{box.x}+{box.y}", "-depth", "8",
                  f"rgb:{path}"], timeout=30)
        with open(path, "rb") as raw:
            return raw.read()

    def screen_pixels(self):
        path = os.path.join(self.dir, "pixels.rgb")
        self.run(["import", "-window", "root", "-depth", "8", f"rgb:{path}"], timeout=30)
        with open(path, "rb") as raw:
            return raw.read()

    def screenshot(self, stage):
        self.shot_number += 1
        path = os.path.join(self.shots, f"{self.shot_number:02d}-{stage}.png")
        self.run(["import", "-window", "root", path], timeout=30)
        return path

    # -------------------------------------------------------- accessibility

    def atspi(self):
        """pyatspi; from the first call on, waits let its events in."""
        import pyatspi

        self.pumping = True
        return pyatspi

    def accessible_app(self):
        """The program in the accessibility tree, waiting for it to appear."""
        if self.app is None:
            pyatspi = self.atspi()

            def find():
                desktop = pyatspi.Registry.getDesktop(0)
                for child in children(desktop):
                    if child.name == "Verolune":
                        return child
                return None

            self.app = self.wait_for("the program to appear in the accessibility tree", find, STARTING)
        return self.app

    def listen(self, *kinds):
        """Notes accessibility events of `kinds` in self.heard as (type, role, name, text)."""
        pyatspi = self.atspi()

        def heard(event):
            try:
                self.heard.append((event.type, event.source.getRoleName(), event.source.name, event.any_data))
            except Exception:
                pass  # its object is gone already, as a closed dialog's are

        pyatspi.Registry.registerEventListener(heard, *kinds)

    def listen_to_notifications(self):
        """Notes in self.notifications, as (name, words), each notification
        that shows: the event a screen reader speaks, away from the focus,
        with the notification's name and the labels inside it (Orca:
        object:state-changed:showing of a notification)."""
        pyatspi = self.atspi()

        def heard(event):
            try:
                if event.detail1 and event.source.getRoleName() == "notification":
                    words = [c.name for c in descendants(event.source) if c.getRoleName() == "label"]
                    self.notifications.append((event.source.name, " ".join(words)))
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")

    def focused(self, root):
        """The descendants of `root` with the keyboard focus, as (role, name):
        one, but two for a moment while it moves. A text box's inner pane
        says it is focused too, but not focusable."""
        return [(a.getRoleName(), a.name) for a in descendants(root)
                if has_state(a, "focused") and has_state(a, "focusable")]

    def window_accessible(self, roles, name, timeout=20):
        """The program's showing top-level window named `name`, of one of `roles`."""
        app = self.accessible_app()
        return self.wait_for(f"a showing window ({' or '.join(roles)}) named '{name}' in the accessibility tree",
                             lambda: next((w for w in children(app) if w.getRoleName() in roles and w.name == name
                                           and has_state(w, "showing")), None), timeout)


def children(accessible):
    result = []
    for i in range(accessible.childCount):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            continue  # gone while we looked
        if child is not None:
            result.append(child)
    return result


def descendants(accessible, role=None):
    found = []
    for child in children(accessible):
        if role is None or child.getRoleName() == role:
            found.append(child)
        found.extend(descendants(child, role))
    return found


def named(accessible, role, name):
    """The one descendant of `role` named `name`."""
    matches = [a for a in descendants(accessible, role) if a.name == name]
    expect(len(matches) == 1, f"one {role} named '{name}'", f"{len(matches)}")
    return matches[0]


def has_state(accessible, state):
    import pyatspi

    return state in {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def centre(accessible):
    import pyatspi

    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x + box.width // 2, box.y + box.height // 2)


def press(accessible):
    """What a screen reader's "activate" does."""
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    expect("Press" in names, f"'{accessible.name}' to offer the Press action", names)
    action.doAction(names.index("Press"))
