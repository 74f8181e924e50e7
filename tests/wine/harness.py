"""The Windows program under Wine, driven from outside and read from inside.

A session (tools/xsession.py) gives the X server, openbox and Wine: the one
tools/windows-tests runs the Windows tests in, when this runs inside it
(DISPLAY and WINEPREFIX set), or else one of its own on the given prefix.
Keys and clicks go in through xdotool, as a person's would, and text through
the probe (probe.c) with SendInput, which carries any letter; the probe reads
what each window shows, since Wine offers no accessibility interface.

Debian's /usr/bin/python3, standard library only.
"""

import ctypes
import json
import os
import queue
import re
import shutil
import subprocess
import threading
import time

import sys

# tools/: the session, and the tables the scenarios read.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import xsession  # noqa: E402
from xsession import STARTING, Failure  # noqa: E402,F401

# A click this soon after a window showed can be lost under Wine and openbox
# while the window is still being taken in; a person takes longer.
SHOWN_SETTLE = 0.25


def expect(condition, expected, seen):
    if not condition:
        raise Failure(f"expected {expected}; saw {seen}")


def _escape(text):
    return str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


class Probe:
    """probe.exe in the session's prefix. Each request gets a number its
    answers carry; watch and follow run beside the others."""

    def __init__(self, session, exe):
        self.process = session.start_process("probe", ["wine", exe], stdin=subprocess.PIPE,
                                             stdout=subprocess.PIPE, text=True, encoding="utf-8", bufsize=1)
        self.answers = {}  # request number -> queue of its answers
        self.lock = threading.Lock()
        self.numbers = iter(range(1, 1 << 30))
        self.ended = False
        self._queue(0)

        def read():
            for line in self.process.stdout:
                answer = json.loads(line)
                self._queue(answer["id"]).put(answer)
            self.ended = True
            with self.lock:
                for waiting in self.answers.values():
                    waiting.put(None)

        threading.Thread(target=read, daemon=True).start()
        self.pid = self.receive(0, STARTING)["pid"]

    def _queue(self, number):
        with self.lock:
            return self.answers.setdefault(number, queue.Queue())

    def send(self, *request):
        """Sends a request; its number, for receive()."""
        number = next(self.numbers)
        self._queue(number)
        self.process.stdin.write("\t".join(_escape(part) for part in (number, *request)) + "\n")
        self.process.stdin.flush()
        return number

    def receive(self, number, timeout=30):
        """The next answer to request `number`."""
        try:
            answer = None if self.ended and self.answers[number].empty() else \
                self.answers[number].get(timeout=timeout)
        except queue.Empty:
            raise Failure(f"expected the probe to answer within {timeout} s; it did not")
        if answer is None:
            raise Failure(f"expected the probe to keep running; it ended with {self.process.wait()}")
        if "error" in answer:
            raise Failure(f"the probe: {answer['error']}")
        return answer

    def ask(self, *request, timeout=30):
        return self.receive(self.send(*request), timeout)


class Window(dict):
    """One top-level window as the probe reports it."""

    @property
    def client(self):
        """left, top, width, height on the screen."""
        left, top, right, bottom = self["client"]
        return left, top, right - left, bottom - top

    @property
    def outer(self):
        left, top, right, bottom = self["rect"]
        return left, top, right - left, bottom - top

    def children(self, kind=None, text=None):
        return [c for c in self["children"] if (kind is None or c["class"].lower() == kind.lower())
                and (text is None or c["text"] == text)]

    def child(self, kind=None, text=None, id=None):
        found = [c for c in self.children(kind, text) if id is None or c["id"] == id]
        expect(len(found) == 1, f"one {kind or 'child'}{f' saying {text!r}' if text is not None else ''} in "
               f"'{self['text']}'", [(c["class"], c["text"][:40]) for c in self["children"]])
        return found[0]


def centre_of(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class XClient:
    """Client messages, which no stock tool sends: what a window manager's
    close sends a window, and a request to the window manager to close one."""

    class Event(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = display

    def _send(self, to_root, window, message_type, data):
        connection = self.x.XOpenDisplay(self.display.encode())
        if not connection:
            raise Failure(f"expected to open the display {self.display}; could not")
        try:
            event = self.Event(type=33, send_event=1, window=window, format=32)  # ClientMessage
            event.message_type = self.x.XInternAtom(connection, message_type.encode(), 0)
            for i, value in enumerate(data):
                event.data[i] = value if isinstance(value, int) else self.x.XInternAtom(connection, value.encode(), 0)
            root = self.x.XDefaultRootWindow(connection)
            # SubstructureRedirect | SubstructureNotify to the manager; none
            # to the client, as ICCCM has it.
            self.x.XSendEvent(connection, root if to_root else window, 0, (1 << 20) | (1 << 19) if to_root else 0,
                              ctypes.byref(event))
            self.x.XSync(connection, 0)
        finally:
            self.x.XCloseDisplay(connection)

    def close_by_window_manager(self, window):
        """_NET_CLOSE_WINDOW: what openbox's close button does."""
        self._send(True, window, "_NET_CLOSE_WINDOW", [0, 2])

    def delete(self, window):
        """WM_DELETE_WINDOW straight to the window."""
        self._send(False, window, "WM_PROTOCOLS", ["WM_DELETE_WINDOW", 0])


class Session(xsession.Session):
    """Wine on a display, the probe, and the program; use with `with`."""

    def __init__(self, name, program, probe, shots, prefix):
        inside = "WINEPREFIX" in os.environ and "DISPLAY" in os.environ
        if inside:
            # The caller's session: nothing more to start.
            super().__init__(f"wine-{name}", x=False, bus=False, env=os.environ, private_home=False)
        else:
            super().__init__(f"wine-{name}", screen=(1280, 1024), env=None, wine=prefix)
        self.program = program
        self.probe_exe = probe
        self.shots = os.path.join(shots, name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.shot_number = 0
        self.program_process = None
        self.program_pid = None  # the program's Windows process id
        self.shown_at = {}  # hwnd -> when the probe saw it shown
        self.signalled = False

    def start(self):
        super().start()
        self.probe = Probe(self, self.probe_exe)
        self.x = XClient(self.env["DISPLAY"])
        self.screen = tuple(self.probe.ask("screen")["screen"])

    def dump_logs(self, labels=None):
        super().dump_logs(labels)
        if not hasattr(self, "probe"):
            return
        try:
            self.run(["import", "-window", "root", os.path.join(self.shots, "failed.png")], timeout=30)
        except Failure:
            pass
        try:
            print("--- windows shown now ---", file=sys.stderr)
            for w in self.windows():
                print(f"{w['hwnd']} {w['class']} '{w['text']}' at {w['rect']}", file=sys.stderr)
        except Exception as error:  # the probe itself may be what failed
            print(f"(the probe cannot tell: {error})", file=sys.stderr)

    # ----------------------------------------------------------- the program

    def start_program(self, program=None):
        self.program_process = self.start_process("verolune", ["wine", program or self.program])
        return self.program_process

    def hold_program(self, window):
        """Keeps the program's process open in the probe, from its first window on."""
        if self.program_pid is None:
            self.program_pid = window["pid"]
            self.probe.ask("hold", self.program_pid)

    def wait_exit(self, timeout=20):
        """The exit code as Wine's process reports it to Linux, and the
        same seen from inside. A program killed by a signal shows as code 0
        from inside, so the Linux side is the one that tells: its status is
        then the signal (negative)."""
        deadline = time.monotonic() + timeout
        while self.program_process.poll() is None:
            if time.monotonic() > deadline:
                raise Failure(f"expected the program to end within {timeout} s; it is still running")
            time.sleep(0.03)
        code = self.program_process.returncode
        expect(code >= 0, "the program to end by itself", f"it was ended by signal {-code}")
        if self.program_pid is not None:
            inside = self.probe.ask("exit", self.program_pid, 5000)
            expect(inside["ended"] and inside["code"] == code,
                   f"the same exit code, {code}, inside Wine", inside)
        return code

    def await_exit_zero(self, after):
        code = self.wait_exit()
        expect(code == 0, f"exit code 0 after {after}", code)

    # ------------------------------------------------------ reading windows

    def windows(self):
        """The program's top-level windows that show, top of the z-order
        first; a window of no area, or of one pixel (the program's own
        window, which stands for it on the taskbar), shows nothing."""
        return [Window(w) for w in self.probe.ask("windows")["windows"] if w["visible"]
                and w["pid"] != self.probe.pid and (w["rect"][2] - w["rect"][0]) * (w["rect"][3] - w["rect"][1]) > 1]

    def taskbar(self):
        """What a taskbar lists, as the window manager is told: the managed
        windows (_NET_CLIENT_LIST) less those that skip it, by title."""
        entries = []
        for xid in self.window_list("_NET_CLIENT_LIST"):
            if "_NET_WM_STATE_SKIP_TASKBAR" in self.xprop(xid, "_NET_WM_STATE"):
                continue
            name = self.xprop(xid, "_NET_WM_NAME")
            entries.append(json.loads(name.split("=", 1)[1]) if "=" in name else name)
        return entries

    def window(self, caption, timeout=20):
        """The one showing window titled `caption`, waited for."""
        def find():
            found = [w for w in self.windows() if w["text"] == caption]
            return found[0] if len(found) == 1 else None

        return self.wait_for(f"one window titled '{caption}' to show", find, timeout)

    def refresh(self, window):
        """The same window as it is now; a Failure when it no longer shows."""
        found = [w for w in self.windows() if w["hwnd"] == window["hwnd"]]
        expect(found, f"window '{window['text']}' still showing", [w["text"] for w in self.windows()])
        return found[0]

    def watch(self, what, caption, act, timeout=20):
        """Does `act`, then returns the top-level windows shown and hidden
        (as (what, text, hwnd), in the order the probe saw them) up to the
        first `what` ("show" or "hide") of a window titled `caption`."""
        number = self.probe.send("watch", what, caption, int(timeout * 1000))
        self.probe.receive(number)  # watching: what comes now is seen
        act()
        answer = self.probe.receive(number, timeout + 10)
        events = [(e["what"], e["text"], e["hwnd"]) for e in answer["events"]]
        for what_, text, hwnd in events:
            if what_ == "show":
                self.shown_at[hwnd] = time.monotonic()
        expect(answer["found"], f"a window titled '{caption}' to {what} within {timeout} s",
               events or "no window shown or hidden")
        return events

    def icon(self, child):
        return self.probe.ask("icon", child["hwnd"])["icon"]

    def foreground(self):
        return self.probe.ask("foreground")

    def xprop(self, window, prop, *options):
        where = ["-root"] if window == "root" else ["-id", str(window)]
        return self.run(["xprop", *where, *options, prop]).strip()

    def window_icon(self, xid):
        """The icons the window manager is given (_NET_WM_ICON): {(width,
        height): [0xAARRGGBB, ...]}."""
        # As numbers: by default xprop draws the icons.
        text = self.xprop(xid, "_NET_WM_ICON", "-notype", "-f", "_NET_WM_ICON", "32c")
        if "=" not in text:
            return {}
        values = [int(v) for v in text.split("=", 1)[1].split(",")]
        icons = {}
        while len(values) >= 2:
            width, height = values[:2]
            icons[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        return icons

    def window_list(self, prop):
        """A root property holding windows, e.g. _NET_CLIENT_LIST_STACKING, bottom to top."""
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.xprop("root", prop))]

    def x_geometry(self, xid):
        """The X window's place on the screen: left, top, width, height."""
        text = self.run(["xwininfo", "-id", str(xid)])
        found = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", text, re.M))
        return tuple(int(found[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def frame_extents(self, xid):
        """left, right, top, bottom of openbox's frame."""
        def extents():
            text = self.xprop(xid, "_NET_FRAME_EXTENTS")
            return "=" in text and [int(v) for v in text.split("=", 1)[1].split(",")]

        return self.wait_for("the window manager to frame the window", extents, 10)

    def active_window(self):
        found = re.findall(r"0x[0-9a-f]+", self.xprop("root", "_NET_ACTIVE_WINDOW"))
        return int(found[0], 16) if found else 0

    # ------------------------------------------------------------- driving

    def xdotool(self, *args):
        self.run(["xdotool", *args])

    def activate(self, window):
        """Makes `window` the one keys go to, for openbox and for Wine."""
        xid = window["xid"]
        if self.active_window() != xid:
            self.xdotool("windowactivate", xid)
        self.wait_for(f"'{window['text']}' to become active",
                      lambda: self.active_window() == xid and self.foreground()["foreground"] == window["hwnd"], 10)
        self.settle(window)

    def settle(self, window):
        shown = self.shown_at.get(window["hwnd"])
        if shown is not None:
            time.sleep(max(0.0, shown + SHOWN_SETTLE - time.monotonic()))

    def key(self, window, key):
        self.activate(window)
        self.xdotool("key", key)

    def click(self, window, rect):
        """A click in the middle of `rect` (screen coordinates) of `window`."""
        self.settle(window)
        x, y = centre_of(rect)
        # One stream of input, so the move is through before the press; a
        # synchronous move would wait long for a pointer already there.
        self.xdotool("mousemove", x, y, "click", 1)

    def type_text(self, text):
        self.probe.ask("type", text, timeout=30)

    def screenshot(self, stage, window):
        """`window` in its frame, as it shows on the screen."""
        self.shot_number += 1
        path = os.path.join(self.shots, f"{self.shot_number:02d}-{stage}.png")
        x, y, width, height = self.x_geometry(window["xid"])
        left, right, top, bottom = self.frame_extents(window["xid"])
        crop = f"{width + left + right}x{height + top + bottom}+{x - left}+{y - top}"
        self.run(["import", "-window", "root", "-crop", crop, "+repage", path], timeout=30)
        return path
