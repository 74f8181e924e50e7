"""What bench/run and bench/soak share: a private X display with a window
manager, the program driven the way a person goes through it, and the
helpers that time it from the X server's side (see mapwatch.c, xprobe.c)."""

import datetime
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import tables  # noqa: E402
import xsession  # noqa: E402
from xsession import Failure  # noqa: E402,F401

# The scroll box and the memos have a 2-pixel sunken frame; a control's
# place in the scroll box is counted from inside it.
FRAME = 2


def place(window, control):
    """(left, top, width, height) of a control in its window's client area,
    from tests/data/geometry.tsv. The display runs at 96 dpi, the layouts'
    own density, so nothing is rescaled."""
    b = tables.box(window, control)
    left, top = b.left, b.top
    parent = b.parent
    while parent != window:
        outer = tables.box(window, parent)
        left, top = left + outer.left + FRAME, top + outer.top + FRAME
        parent = outer.parent
    return left, top, b.width, b.height


def inset(rect, by):
    left, top, width, height = rect
    return left + by, top + by, width - 2 * by, height - 2 * by


TEST_TITLE = tables.CAPTIONS["Form1"]
SUITE = tables.centre(place("Form1", "Button1"))
QUITTER = tables.centre(place("Form1", "Button2"))
MEMO2 = inset(place("Form1", "Memo2"), FRAME)
# The About window: the banner's rows, the credits, the Ciao! button.
ABOUT_TITLE = tables.CAPTIONS["Form2"]
_BANNER, _CREDITS, _CIAO = (place("Form2", c) for c in ("Label1", "Label2", "Button1"))
# As xprobe --slide takes them: the banner's top and height, then the
# credits' and the button's regions.
SLIDE = (_BANNER[1], _BANNER[3], *_CREDITS, *_CIAO)
CIAO = tables.centre(_CIAO)
# The banner slides in from where it is designed, 7 pixels a tick (app/Unit2.cpp).
BANNER_START, BANNER_STEP, BANNER_STEPS = _BANNER[0], 7, 20

STAGES = [(1, 2), (3, 7), (4, 5, 6), (8, 9, 10, 11)]
ANSWERS = {1: "7", 2: "3", 3: "Marie", 7: "Paul", 4: "Julie", 5: "Marc", 6: "Sophie", 8: "Yesterday",
           9: "Imagine", 10: "Hallelujah", 11: "Let It Be"}
NOTICE = tables.texts()["notice"]
REVEAL = [tables.texts()[f"reveal.{i}"].caption for i in range(1, 15)]

BASELINE_TITLE = "Verolune baseline"
BASELINE_DIALOG = "Baseline dialog"
MEGABYTE = 1 << 20
# What the short-answer paste runs paste: an answer of ordinary length.
SHORT_ANSWER = "Marie-Ève".encode()

SCREEN = (1280, 1024)
# Debian packages behind the commands used here.
PACKAGES = {**{c: xsession.COMMANDS[c] for c in ("Xvfb", "openbox", "xprop", "dbus-daemon")},
            "xdotool": "xdotool", "xclip": "xclip"}


class OutOfTime(Exception):
    """Not a Failure, so that no run is tried again after it."""


def log(message):
    print(message, file=sys.stderr, flush=True)


def edit_centre(field):
    return tables.centre(place("Form1", f"Edit{field}"))


class Tools:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.program = os.path.join(self.build, "verolune")
        self.baseline = os.path.join(self.build, "bench", "baseline")
        self.mapwatch = os.path.join(self.build, "bench", "mapwatch")
        self.xprobe = os.path.join(self.build, "bench", "xprobe")
        missing = [p for p in (self.program, self.baseline, self.mapwatch, self.xprobe) if not os.access(p, os.X_OK)]
        if missing:
            raise Failure("not built: %s\n  build with: cmake -S . -B %s -G Ninja && cmake --build %s\n"
                          "  (the X helpers need libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev)"
                          % (" ".join(missing), build, build))
        absent = [c for c in PACKAGES if not shutil.which(c)]
        if absent:
            raise Failure("missing commands: %s\n  install: apt-get install %s"
                          % (" ".join(absent), " ".join(PACKAGES[c] for c in absent)))


def parse(line):
    values = {}
    for item in line.split():
        if "=" in item:
            key, value = item.split("=", 1)
            try:
                values[key] = float(value) if key.endswith("_ms") else value
            except ValueError:
                values[key] = value
    return values


class Display(xsession.Session):
    """Xvfb on a display it picks itself, openbox and a session bus
    (tools/xsession.py), all ended when done."""

    def __init__(self, tools, wine=None):
        # The same environment for the program and the baseline: only what a
        # desktop session would give, nothing inherited from this shell's Qt.
        # With `wine`, a prefix, Wine runs on the display too (bench/wine.py).
        super().__init__("bench", screen=SCREEN, private_home=False,
                         env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/root"),
                              "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "xcb"}, wine=wine)
        self.tools = tools

    def spawn(self, command, env=None):
        return self.start_process(os.path.basename(command[0]), command, env=env)

    def command(self, *command, timeout=30):
        return self.run(command, timeout)

    def probe(self, *args, timeout=10):
        return parse(self.command(self.tools.xprobe, *args, timeout=timeout + 10))

    def act(self, *args, timeout=10):
        return self.probe("act", *map(str, args), "--timeout", str(timeout), timeout=timeout)

    def find(self, title, timeout=20):
        return self.probe("find", title, str(timeout), timeout=timeout)["window"]

    def type(self, text):
        self.command("xdotool", "type", "--delay", "5", text)

    def key(self, keys):
        self.command("xdotool", "key", keys)

    def mapwatch(self, title, *command, timeout=20, env=None):
        settings = [arg for item in (env or {}).items() for arg in ("-e", "%s=%s" % item)]
        return parse(self.command(self.tools.mapwatch, "-t", title, "-w", str(timeout), *settings, "--", *command,
                                  timeout=timeout + 10))


class Process:
    """A program started by the benchmark itself, so that its own peak
    resident set comes back from wait4 when it ends."""

    def __init__(self, display, command, env=None):
        self.display = display
        self.child = display.spawn(command, env=dict(display.env, **env) if env else None)
        self.pid = self.child.pid
        self.status = None
        self.maxrss_kib = None

    def cpu_ticks(self):
        try:
            with open("/proc/%d/stat" % self.pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            return None

    def cpu_ns(self):
        """Processor time of all its threads so far, from the scheduler's own
        nanosecond count (/proc/PID/task/*/schedstat)."""
        total = 0
        try:
            for task in os.listdir("/proc/%d/task" % self.pid):
                try:
                    with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as stat:
                        total += int(stat.read().split()[0])
                except (OSError, ValueError, IndexError):
                    pass  # a thread that has just ended
        except OSError:
            return None
        return total

    def peak_kib(self):
        """The most it has held resident since its program started (VmHWM).
        Not ru_maxrss: that counts the forked benchmark's own memory too,
        which a child keeps as its high-water mark across exec."""
        return self.status_kib("VmHWM")

    def status_kib(self, key):
        try:
            with open("/proc/%d/status" % self.pid) as status:
                for line in status:
                    if line.startswith(key + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def wait_idle(self, quiet=0.15, timeout=120):
        """Until the process has used no processor time for `quiet` s."""
        deadline = time.monotonic() + timeout
        last, since = self.cpu_ticks(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.cpu_ticks()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
        raise Failure("process %d stayed busy for %s s" % (self.pid, timeout))

    def wait(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.child.returncode = os.waitstatus_to_exitcode(status)
                self.status = self.child.returncode
                self.maxrss_kib = usage.ru_maxrss
                return self.status
            time.sleep(0.02)
        self.display.kill(self.child)
        raise Failure("process %d did not end within %s s" % (self.pid, timeout))

    def kill(self):
        if self.child.poll() is None and self.status is None:
            self.display.kill(self.child)


def window_of(result):
    return result["window"]


def words(size):
    """`size` bytes of French words, cut on a character boundary."""
    vocabulary = ("le la les un une des et est vous nous chanson amour vie étoile personne voeu test petit "
                  "grand coeur").split()
    text, i, length = [], 0, 0
    while length < size:
        word = vocabulary[(i * 7 + i // 3) % len(vocabulary)]
        text.append(word)
        length += len(word.encode()) + 1
        i += 1
    return " ".join(text).encode()[:size].decode(errors="ignore").encode()


class Clipboard:
    """A text on the clipboard, served by xclip while it lives."""

    def __init__(self, display, data, name="clipboard"):
        path = os.path.join(display.dir, name + ".txt")
        with open(path, "wb") as out:
            out.write(data)
        self.data = data
        self.display = display
        self.server = display.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i", path])
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            got = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=display.env, capture_output=True,
                                 timeout=20)
            if got.returncode == 0 and got.stdout == data:
                return
            time.sleep(0.05)
        raise Failure("xclip never served the %d bytes of %s" % (len(data), name))

    def close(self):
        self.display.end(self.server)


class Pastes:
    """What each field gets pasted in a run: `text` in every field, or
    `field_text` in field `field`; one xclip server at a time, changed only
    when the next field wants another text. `arrived(data)`, when given,
    waits until the program's side of the clipboard has it too (Wine's)."""

    def __init__(self, display, text, field=None, field_text=None, arrived=None):
        self.display, self.text, self.field, self.field_text = display, text, field, field_text
        self.arrived = arrived
        self.serving, self.clipboard = None, None

    def serve(self, field):
        wanted = self.field_text if field == self.field else self.text
        if self.serving is not wanted:
            self.close()
            self.clipboard = Clipboard(self.display, wanted, "field%d" % field)
            self.serving = wanted
            if self.arrived:
                self.arrived(wanted)

    def close(self):
        if self.clipboard:
            self.clipboard.close()
        self.clipboard, self.serving = None, None


def slide_figures(result):
    """From the frames the About window showed: when the banner came to rest,
    how many of its positions were seen, and the typical step."""
    frames = []
    for item in result.get("frames", "").split(","):
        if ":" in item:
            at, x = item.split(":")
            frames.append((float(at), int(x)))
    frames = [f for f in frames if f[1] >= 0]
    if not frames:
        raise Failure("the banner was never seen")
    rest_x = frames[-1][1]
    rest_at = next(at for at, x in frames if x == rest_x)
    # The glyphs start a few pixels into the label; the resting place gives
    # that offset, and with it the step each frame shows.
    bearing = rest_x - (BANNER_START - BANNER_STEP * BANNER_STEPS)
    steps = {}
    for at, x in frames:
        step = (BANNER_START + bearing - x) / BANNER_STEP
        if abs(step - round(step)) < 0.3 and 0 <= round(step) <= BANNER_STEPS:
            steps.setdefault(int(round(step)), at)
    ordered = sorted(steps.items())
    intervals = [(b_at - a_at) / (b - a) for (a, a_at), (b, b_at) in zip(ordered, ordered[1:])]
    moved = [at for step, at in ordered if step >= 1]
    return {"rest_ms": rest_at, "positions_seen": len(steps), "first_step": ordered[0][0],
            "moving_ms": moved[0] if moved else None,
            "step_ms": statistics.median(intervals) if intervals else None,
            "credits_after_ms": result["credits_ms"] - rest_at, "ciao_after_ms": result["ciao_ms"] - rest_at}


# How long a focused field is watched doing nothing but blink its cursor.
IDLE_SECONDS = 3.0


def field_region(field):
    """Inside the field's frame and margin, where its text shows."""
    return inset(place("Form1", f"Edit{field}"), FRAME + 1)


def idle_cpu(app):
    """Processor time per second, in ms, while the focused field only blinks."""
    before = app.cpu_ns()
    time.sleep(IDLE_SECONDS)
    after = app.cpu_ns()
    return (after - before) / 1e6 / IDLE_SECONDS if before is not None and after is not None else None


def fill(display, form, field, text, pastes, timeout):
    """Types the answer, or pastes what `pastes` serves for the field and
    notes how long the field took to show it."""
    x, y = edit_centre(field)
    display.act("--click", form, x, y, "--settle", "30", timeout=timeout)
    if not pastes:
        display.type(text)
        return
    pastes.serve(field)
    answer = display.act("--key", "ctrl+v", "--focus", form, "--change", form, *field_region(field),
                         timeout=timeout)
    result_key = "paste_big_ms" if pastes.field == field else "paste_ms"
    return result_key, answer["change_ms"]


def typical_run(display, tools, pastes=None, timeout=10, command=None):
    """Notice OK, the eleven fields stage by stage with Suite after each, the
    fourteen reveal dialogs, a field cleared, Quitter, the slide, Ciao!:
    every answer timed. With `pastes` (a Pastes) every field gets what it
    serves with Ctrl+V instead of typing, and the last field is watched
    idle, once holding what was pasted and once cleared. The program is
    tools.program, or `command` (the Windows one under Wine)."""
    app = Process(display, command or [tools.program])
    result = {"stages_ms": [], "reveal_map_ms": [], "reveal_paint_ms": [], "paste_ms": [], "paste_big_ms": []}
    try:
        notice = display.find(NOTICE.caption)
        shown = display.act("--key", "Return", "--focus", notice, "--map", TEST_TITLE, timeout=timeout)
        result["notice_ok_map_ms"] = shown["map_ms"]
        form = window_of(shown)
        for stage in STAGES:
            for field in stage:
                took = fill(display, form, field, ANSWERS[field], pastes, timeout)
                if took:
                    result[took[0]].append(took[1])
            if stage is STAGES[-1] and pastes:
                time.sleep(0.5)  # whatever the paste left to do
                result["idle_full_cpu_ms"] = idle_cpu(app)
            if stage is not STAGES[-1]:
                answer = display.act("--click", form, *SUITE, "--change", form, *MEMO2, timeout=timeout)
                result["stages_ms"].append(answer["change_ms"])
        dialog = display.act("--click", form, *SUITE, "--map", REVEAL[0], timeout=timeout)
        result["suite_reveal_map_ms"] = dialog["map_ms"]
        result["suite_reveal_paint_ms"] = dialog["paint_ms"]
        for title in REVEAL[1:]:
            dialog = display.act("--key", "Return", "--focus", window_of(dialog), "--map", title, timeout=timeout)
            result["reveal_map_ms"].append(dialog["map_ms"])
            result["reveal_paint_ms"].append(dialog["paint_ms"])
        display.act("--key", "Return", "--focus", window_of(dialog), timeout=timeout)
        # The last field cleared as a person does: all of it selected, then
        # taken away.
        last = STAGES[-1][-1]
        display.act("--click", form, *edit_centre(last), "--settle", "30", timeout=timeout)
        region = field_region(last)
        result["select_all_ms"] = display.act("--key", "ctrl+a", "--focus", form, "--change", form, *region,
                                              timeout=timeout)["change_ms"]
        result["clear_ms"] = display.act("--key", "BackSpace", "--focus", form, "--change", form, *region,
                                         timeout=timeout)["change_ms"]
        if pastes:
            time.sleep(0.5)
            result["idle_empty_cpu_ms"] = idle_cpu(app)
        about = display.act("--click", form, *QUITTER, "--focus", form, "--map", ABOUT_TITLE,
                            "--slide", *SLIDE, timeout=max(timeout, 15))
        result["about_map_ms"] = about["map_ms"]
        result["about_paint_ms"] = about["paint_ms"]
        result["slide"] = slide_figures(about)
        result["peak_kib"] = app.peak_kib()
        display.act("--click", window_of(about), *CIAO, timeout=timeout)
        status = app.wait()
        if status != 0:
            raise Failure("the program ended with %s after Ciao!" % status)
        result["maxrss_kib"] = app.maxrss_kib
        return result
    finally:
        app.kill()
        if pastes:
            pastes.close()


# The baseline is as large as the test window's client area, and its stock
# message box says what the notice says.
CLIENT = (0, 0, tables.box("Form1").width, tables.box("Form1").height)
BASELINE = {"BASELINE_SIZE": "%dx%d" % CLIENT[2:]}
NOTICE_REFERENCE = dict(BASELINE, BASELINE_NOTICE=NOTICE.fill(), BASELINE_NOTICE_CAPTION=NOTICE.caption)
# The floor: the same notice in a bare QDialog with one label and one button.
NOTICE_FLOOR = dict(NOTICE_REFERENCE, BASELINE_NOTICE_KIND="dialog")


def baseline_bare_run(display, tools, notice=None, command=None):
    """The baseline's whole life: shown, painted, closed by the window
    manager's WM_DELETE_WINDOW. With `notice` (NOTICE_REFERENCE or
    NOTICE_FLOOR), its notice comes first and is dismissed with OK. The
    baseline is tools.baseline, or `command` (the Windows one under Wine)."""
    app = Process(display, command or [tools.baseline], env=notice or BASELINE)
    try:
        if notice:
            box = display.find(NOTICE.caption)
            display.act("--key", "Return", "--focus", box, "--map", BASELINE_TITLE)
        window = display.find(BASELINE_TITLE)
        app.wait_idle()
        peak = app.peak_kib()
        display.probe("close", window)
        status = app.wait()
        if status != 0:
            raise Failure("the baseline ended with %s" % status)
        return {"peak_kib": peak, "maxrss_kib": app.maxrss_kib}
    finally:
        app.kill()


def baseline_floor_run(display, tools, clicks=3):
    """The same answers from a program that does nothing else: a click
    repainting its window, and fourteen dialogs one after another."""
    app = Process(display, [tools.baseline], env=BASELINE)
    result = {"click_ms": [], "dialog_map_ms": [], "dialog_paint_ms": []}
    try:
        window = display.find(BASELINE_TITLE)
        for _ in range(clicks):
            answer = display.act("--click", window, *tables.centre(CLIENT), "--change", window, 100, 100, 50, 50)
            result["click_ms"].append(answer["change_ms"])
        dialog = display.act("--key", "Return", "--focus", window, "--map", BASELINE_DIALOG)
        for _ in range(13):
            dialog = display.act("--key", "Return", "--focus", window_of(dialog), "--map", BASELINE_DIALOG)
            result["dialog_map_ms"].append(dialog["map_ms"])
            result["dialog_paint_ms"].append(dialog["paint_ms"])
        display.act("--key", "Return", "--focus", window_of(dialog))
        # Escape does nothing here; waiting to send it waits for the focus
        # to come back, so the close is not refused by a dialog still open.
        display.act("--key", "Escape", "--focus", window)
        display.probe("close", window)
        app.wait()
        return result
    finally:
        app.kill()


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    try:
        qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, timeout=10).stdout.decode().strip()
    except (OSError, subprocess.TimeoutExpired):
        qt = ""
    memory = ""
    try:
        with open("/proc/meminfo") as info:
            memory = "%.0f GiB" % (int(info.readline().split()[1]) / 2**20)
    except (OSError, ValueError, IndexError):
        pass
    debian = ""
    try:
        with open("/etc/debian_version") as version:
            debian = "Debian " + version.read().strip()
    except OSError:
        pass
    return {"cpu": model, "cores": os.cpu_count(), "usable_cores": len(os.sched_getaffinity(0)), "memory": memory,
            "qt": qt or "unknown", "system": " ".join(x for x in (debian, "Linux " + platform.release()) if x),
            "date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")}


def install_timeout(seconds):
    """Ends the whole benchmark, cleaning up, when it runs past `seconds`."""
    def expired(*_):
        raise OutOfTime("ran past its limit of %d s" % seconds)
    signal.signal(signal.SIGALRM, expired)
    signal.alarm(seconds)
