"""A private X session for the tests and the benchmarks.

Xvfb on a display number it picks itself (-displayfd: two servers on one
number strand each other), a window manager (openbox, or where asked xfwm4),
a D-Bus session bus of its own so the program never reaches another one (nor
starts one through dbus-launch that outlives it), where asked the
accessibility bus, and where given a prefix, Wine on that display (see
Session.start_wine).

Every process started here leads its own process group, and the kernel kills
it should the thread that started it die (PR_SET_PDEATHSIG); closing the
session ends each group, whatever happened. Should this process itself be
killed, a janitor it started kills the groups and removes the session's
files: the kernel's signal reaches only the leaders, and the accessibility
bus launcher's own bus would outlive it. Sessions still run one at a time
(CTest RESOURCE_LOCK xserver): a server that ends removes its display's
socket by name, and under load another one had sometimes just taken it.

Debian's /usr/bin/python3, standard library only. From a shell:

    tools/xsession.py [--name NAME] [--screen WxH] [--no-x] [--wine PREFIX] -- COMMAND [ARG...]

runs COMMAND in such a session, with its environment, and exits with its
status (128 + N when signal N ended it); the session ends with it, and with
it every process started in it, even one that left its process group. With
--no-x the session is a bus and a runtime directory alone.
"""

import argparse
import ctypes
import glob
import inspect
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

# Bound on each helper's start; generous, as a loaded machine starts slowly.
STARTING = 45
AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The Debian packages behind the commands a session runs.
COMMANDS = {"Xvfb": "xvfb", "openbox": "openbox", "xfwm4": "xfwm4", "xprop": "x11-utils", "xwininfo": "x11-utils",
            "dbus-daemon": "dbus", "dbus-send": "dbus", AT_SPI_LAUNCHER: "at-spi2-core", "orca": "orca",
            "speech-dispatcher": "speech-dispatcher", "ibus-daemon": "ibus", "ibus": "ibus", "wine": "wine",
            "wineserver": "wine", "wineboot": "wine"}
# Making a Wine prefix takes 7 to 17 s here; much longer under load.
WINE_PREFIX_MAKING = 300
# Wine's own faces, which a Windows font folder holds on Windows.
WINE_FONTS = "/usr/share/wine/fonts"
# Sets the prefix's screen density to the number of pixels per inch that
# follows, for the programs started from then on.
LOG_PIXELS = ["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/f", "/d"]


# The window managers a session can run, with how to start each.
WINDOW_MANAGERS = {
    # Honours of the Motif hints only the decorations, all or nothing, and
    # move and resize: it keeps minimise, maximise and close on every window.
    "openbox": ["openbox", "--sm-disable"],
    # Honours the Motif function hints. It reads its settings through
    # xfconfd, which the session bus starts; Xvfb has nothing to composite.
    "xfwm4": ["xfwm4", "--compositor=off"],
}


class Failure(Exception):
    pass


_libc = ctypes.CDLL(None, use_errno=True)


def _own_group_dying_with_parent():
    # Runs between fork and exec, so it only makes two system calls.
    PR_SET_PDEATHSIG = 1
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setsid()


def kill_strays(marker):
    """Kills every process whose environment holds `marker`, a variable that
    only the processes started in one session carry (its XDG_RUNTIME_DIR):
    those that left the process groups a session ends, as a daemon does."""
    import os
    import signal

    wanted = b"\0" + marker.encode() + b"\0"
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if wanted in b"\0" + environ.read():
                    os.kill(int(pid), signal.SIGKILL)
        except OSError:
            pass  # gone, or not ours to read


# Reads a group id a line and, at end of input without "done" (the session's
# process died), kills them all and what strayed from them (the marker it is
# given), and removes the directory it is given.
_JANITOR = inspect.getsource(kill_strays) + r"""
import os, shutil, signal, sys
for sent in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
    signal.signal(sent, signal.SIG_IGN)
groups = []
for line in sys.stdin:
    if line == "done\n":
        sys.exit(0)
    groups.append(int(line))
for group in reversed(groups):
    try:
        os.killpg(group, signal.SIGKILL)
    except OSError:
        pass
kill_strays(sys.argv[2])
shutil.rmtree(sys.argv[1], ignore_errors=True)
"""


def _missing(args, error):
    package = COMMANDS.get(args[0])
    where = f"Debian package {package}; " if package else ""
    return Failure(f"expected {args[0]} to run; {error} ({where}tools/install-deps test installs the tools)")


def _kill_group(process, sent):
    try:
        os.killpg(process.pid, sent)
    except ProcessLookupError:
        pass


def spawn(args, env, **options):
    """Popen, in a process group of its own that dies with this process."""
    options.setdefault("stdin", subprocess.DEVNULL)
    try:
        return subprocess.Popen(args, env=env, preexec_fn=_own_group_dying_with_parent, **options)
    except OSError as error:
        raise _missing(args, error)


def call(args, env, timeout=20, stdout=subprocess.PIPE, stderr=subprocess.PIPE):
    """Runs a command to its end, as subprocess.run does, and ends all it
    started when it overruns `timeout` seconds."""
    process = spawn(args, env, stdout=stdout, stderr=stderr, text=True, errors="replace")
    try:
        out, err = process.communicate(timeout=timeout)
    except BaseException:
        _kill_group(process, signal.SIGKILL)
        process.communicate()
        if sys.exc_info()[0] is subprocess.TimeoutExpired:
            raise Failure(f"expected {' '.join(args)} to finish within {timeout} s; it did not")
        raise
    return subprocess.CompletedProcess(args, process.returncode, out, err)


class Session:
    """Xvfb, and unless told otherwise openbox and a session bus; use with
    `with`. `window_manager` names one of WINDOW_MANAGERS, or is false for
    none. Clients get `env`: DISPLAY, the bus, a private runtime directory
    and, with `private_home`, a home and XDG directories of their own. With
    `x` false no X server starts until start_x(). With `wine`, a prefix
    directory, Windows programs run there on this display (start_wine)."""

    def __init__(self, name, screen=(1024, 768), x=True, window_manager="openbox", bus=True, accessibility=False,
                 env=None, private_home=True, wine=None):
        self.screen = screen
        self.x = x
        self.window_manager = window_manager if x else None
        if self.window_manager and self.window_manager not in WINDOW_MANAGERS:
            raise ValueError(f"window_manager: one of {sorted(WINDOW_MANAGERS)}, not {window_manager!r}")
        if self.window_manager == "xfwm4" and not bus:
            raise ValueError("xfwm4 needs the session bus")
        self.bus = bus
        self.accessibility = accessibility
        self.dir = tempfile.mkdtemp(prefix=f"verolune-{name}-")
        self.processes = []  # (label, Popen), ended in reverse order
        self.logs = {}  # label -> log file, shared by every process of that label
        self.env = dict(env) if env is not None else {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                                      "LANG": "C.UTF-8"}
        if private_home:
            self.env.update(HOME=self.dir, XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                            XDG_CACHE_HOME=os.path.join(self.dir, "cache"),
                            XDG_DATA_HOME=os.path.join(self.dir, "data"))
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.dir, "run")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.x_server = None
        self.wine = os.path.abspath(wine) if wine else None
        if self.wine:
            # Never ~/.wine; no logs; no offer to install Mono or Gecko, which
            # nothing here uses; no menu entries or icons written for the
            # desktop outside the prefix.
            self.env.update(WINEPREFIX=self.wine, WINEARCH="win32", WINEDEBUG="-all",
                            WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=")
        # Its own session, so a Ctrl+C meant for the tests does not reach it.
        self.janitor = subprocess.Popen([sys.executable, "-c", _JANITOR, self.dir, self.marker()],
                                        stdin=subprocess.PIPE, text=True, start_new_session=True)

    # ----------------------------------------------------------- start, end

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            try:
                self.dump_logs()
            finally:
                self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        try:
            if kind is not None:
                self.dump_logs()
        finally:
            self.close()
        return False

    def start(self):
        """What __enter__ starts; a session with more to start extends it."""
        if self.x:
            self.start_x()
        # The bus first, as on a desktop: a window manager may use it.
        if self.bus:
            self.start_bus()
        if self.window_manager:
            self.start_window_manager()
        if self.accessibility:
            self.start_accessibility()
        if self.wine:
            self.start_wine()

    def start_process(self, label, args, env=None, stdout=None, log=None, **options):
        """A process the session ends when it closes; what it says goes to
        `log`, by default LABEL.log in the session's directory."""
        if label not in self.logs:
            self.logs[label] = open(log or os.path.join(self.dir, f"{label}.log"), "w")
        log = self.logs[label]
        process = spawn(args, env or self.env, stdout=stdout or log, stderr=log, **options)
        self.processes.append((label, process))
        self.janitor.stdin.write(f"{process.pid}\n")
        self.janitor.stdin.flush()
        return process

    def start_x(self, depth=24):
        """Xvfb, its screen `depth` bits a pixel."""
        read, write = os.pipe()
        try:
            self.x_server = self.start_process(
                "Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0",
                         f"{self.screen[0]}x{self.screen[1]}x{depth}", "-dpi", "96", "-nolisten", "tcp",
                         "-noreset"], pass_fds=(write,))
        finally:
            os.close(write)
        try:
            number = b""
            deadline = time.monotonic() + STARTING
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read], [], [], left)[0]:
                    raise Failure(f"expected Xvfb to report its display within {STARTING} s; it did not")
                chunk = os.read(read, 16)
                if not chunk:
                    raise Failure("expected Xvfb to start; it ended (see Xvfb.log)")
                number += chunk
        finally:
            os.close(read)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def start_window_manager(self):
        name = self.window_manager
        manager = self.start_process(name, WINDOW_MANAGERS[name])

        def managing():
            if manager.poll() is not None:
                raise Failure(f"expected {name} to keep running; it ended with {manager.returncode}")
            done = call(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env)
            # Failing, the server may still be refusing clients.
            return done.returncode == 0 and "window id" in done.stdout

        self.wait_for(f"{name} to manage the screen", managing, STARTING)

    def start_bus(self):
        bus = self.start_process("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 stdout=subprocess.PIPE, text=True)
        ready, _, _ = select.select([bus.stdout], [], [], STARTING)
        address = bus.stdout.readline().strip() if ready else ""
        if not address:
            raise Failure("expected dbus-daemon to print its address; it printed nothing")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_accessibility(self):
        self.start_process("at-spi", [AT_SPI_LAUNCHER, "--launch-immediately"])

        def bus_up():
            done = call(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                         "org.a11y.Bus.GetAddress"], self.env, timeout=10)
            return done.returncode == 0 and "unix:" in done.stdout

        self.wait_for("the accessibility bus", bus_up, STARTING)

    def start_wine(self):
        """The prefix, made once; Wine's faces in its font folder; a server
        and a desktop kept running for the session, so that no program
        waits for them to start (about 2.8 s for the server); a crash ending
        its program with code 5 instead of waiting on a dialog."""
        started = time.monotonic()
        if not os.path.exists(os.path.join(self.wine, "system.reg")):
            os.makedirs(self.wine, exist_ok=True)
            print(f"xsession: making the Wine prefix {self.wine}", file=sys.stderr, flush=True)
            self._wine_step(["wineboot", "-i"], WINE_PREFIX_MAKING)
            # The server it started lingers a few seconds after it.
            self._wine_step(["wineserver", "-w"], STARTING)
        fonts = os.path.join(self.wine, "drive_c", "windows", "Fonts")
        if os.path.isdir(WINE_FONTS):
            os.makedirs(fonts, exist_ok=True)
            for face in os.listdir(WINE_FONTS):
                if not os.path.exists(os.path.join(fonts, face)):
                    shutil.copy(os.path.join(WINE_FONTS, face), fonts)
        # One server a prefix: a second session on it would run its programs
        # on the first one's display.
        if self.wine_server_listening():
            raise Failure(f"expected no other Wine server on {self.wine}; one is running (another session?)")
        # -f keeps it in the foreground, so it is this session's to end.
        server = self.start_process("wineserver", ["wineserver", "-f", "-p"])

        def serving():
            if server.poll() is not None:
                raise Failure(f"expected wineserver to keep running; it ended with {server.returncode}")
            return self.wine_server_listening()

        self.wait_for("wineserver to listen", serving, STARTING)
        # Brings up the prefix's own services once.
        self._wine_step(["wineboot"], STARTING)
        # The desktop process belongs to the session: started on demand, it
        # would be in the group (and the environment) of whichever program
        # first needed it, and go when that one's group is ended. Wine ends
        # it a second after its last user has gone; a command interpreter
        # waiting for input that never comes is a user for the session's
        # whole life, as a logged-in desktop is.
        self.start_process("desktop", ["wine", r"C:\windows\system32\explorer.exe", "/desktop"])
        self.start_process("desktop-user", ["wine", "cmd"], stdin=subprocess.PIPE)
        self.wait_for("Wine's desktop process to take the display",
                      lambda: '("explorer.exe" "explorer.exe")' in call(["xwininfo", "-root", "-tree"], self.env).stdout,
                      STARTING)
        self._wine_step(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t",
                         "REG_DWORD", "/d", "0", "/f"], STARTING)
        # At 96 pixels per inch, whatever a run that was stopped changing it
        # left (tests/wine/at-density.py).
        self._wine_step(LOG_PIXELS + ["96"], STARTING)
        self.wine_seconds = time.monotonic() - started

    def _wine_step(self, args, timeout):
        # Through start_process, so that what it leaves running (Wine's own
        # services) is ended with the session, whatever happens.
        process = self.start_process(args[0], args, stdout=subprocess.DEVNULL)
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"expected {' '.join(args)} to finish within {timeout} s; it did not")
        if code != 0:
            raise Failure(f"expected {' '.join(args)} to succeed; it ended with {code} (see {args[0]}.log)")

    def wine_server_sockets(self):
        """Where the prefix's server listens: named by the prefix's device
        and inode, in /tmp/.wine-UID upstream and in a directory made with
        mkdtemp, /tmp/wine-XXXXXX, on Debian."""
        stat = os.stat(self.wine)
        name = f"server-{stat.st_dev:x}-{stat.st_ino:x}"
        return glob.glob(f"/tmp/.wine-{os.getuid()}/{name}/socket") + glob.glob(f"/tmp/wine-*/{name}/socket")

    def wine_server_listening(self):
        for path in self.wine_server_sockets():
            with socket.socket(socket.AF_UNIX) as client:
                try:
                    client.connect(path)
                    return True
                except OSError:
                    continue  # left by a server that is gone
        return False

    def end_wine(self):
        """Every Windows program of the prefix, and its server."""
        if self.wine and any(label == "wineserver" and p.poll() is None for label, p in self.processes):
            try:
                call(["wineserver", "-k"], self.env, timeout=STARTING)
            except Failure:
                pass  # its group is killed below in any case

    def end(self, process, patience=5):
        """Ends one process's group: asked first, then killed."""
        for sent in (signal.SIGTERM, signal.SIGKILL):
            _kill_group(process, sent)
            try:
                process.wait(patience)
                break
            except subprocess.TimeoutExpired:
                continue
        _kill_group(process, signal.SIGKILL)  # what outlived its leader

    def kill(self, process):
        """Kills one process's group at once, and reaps the process."""
        _kill_group(process, signal.SIGKILL)
        process.wait()

    def marker(self):
        """The variable every process started in the session carries."""
        return f"XDG_RUNTIME_DIR={self.env['XDG_RUNTIME_DIR']}"

    def close(self):
        self.end_wine()
        # The accessibility bus launcher, for one, starts a bus and a
        # registry of its own: each group goes with its leader.
        for label, process in reversed(self.processes):
            self.end(process)
        self.processes.clear()
        kill_strays(self.marker())
        for log in self.logs.values():
            log.close()
        shutil.rmtree(self.dir, ignore_errors=True)
        if self.janitor.poll() is None:
            self.janitor.communicate("done\n")

    def dump_logs(self, labels=None):
        """What the processes said (the end of it), the first clue to a failure."""
        for label, log in self.logs.items():
            if labels is not None and label not in labels:
                continue
            log.flush()
            with open(log.name, errors="replace") as said:
                text = said.read().strip()
            if text:
                print(f"--- {label} output ---\n{text[-4000:]}", file=sys.stderr)

    # --------------------------------------------------------------- running

    def run(self, args, timeout=20):
        """A command's output; a Failure when it fails."""
        done = call([str(a) for a in args], self.env, timeout)
        if done.returncode != 0:
            raise Failure(f"{' '.join(done.args)} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    def wait_for(self, what, condition, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            self.pump()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"expected {what} within {timeout} s; it did not happen")
            time.sleep(0.03)

    def pump(self):
        """Called while waiting; a session with events to let in overrides it."""


def run_check(name, limit, check):
    """Runs check(), one test named `name`, and returns its exit status: 1
    when it raises Failure, or when it takes over `limit` seconds or CTest
    ends it (SIGTERM), which raise Failure inside it, so that the session it
    is in still ends what it started."""
    def too_long(signum, frame):
        raise Failure(f"expected {name} to finish within {limit} s; it did not")

    signal.signal(signal.SIGALRM, too_long)
    signal.signal(signal.SIGTERM, too_long)
    signal.alarm(limit)
    began = time.monotonic()
    try:
        check()
    except Failure as failure:
        print(f"FAILED {name}: {failure}", file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print(f"passed {name} in {time.monotonic() - began:.1f} s")
    return 0


def _signal_status(returncode):
    return returncode if returncode >= 0 else 128 - returncode


def main(argv=None):
    parser = argparse.ArgumentParser(prog="xsession.py", description="Runs a command in a private X session.")
    parser.add_argument("--name", default="session", help="names the session's scratch directory")
    parser.add_argument("--screen", default="1280x1024", help="the screen's size, WIDTHxHEIGHT")
    parser.add_argument("--no-x", action="store_true", help="starts no X server: the session bus alone")
    parser.add_argument("--wine", metavar="PREFIX", help="runs Wine on the display, with this prefix")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    width, height = (int(n) for n in args.screen.split("x"))

    def ending(signum, frame):
        raise SystemExit(128 + signum)

    # CTest's time-out and Ctrl+C end the session too.
    for sent in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sent, ending)
    try:
        with Session(args.name, screen=(width, height), x=not args.no_x, env=os.environ, private_home=False,
                     wine=args.wine) as session:
            if session.wine:
                print(f"xsession: Wine ready in {session.wine_seconds:.1f} s on display {session.display}",
                      file=sys.stderr, flush=True)
            # Its output is the caller's; it still leads a group the session ends.
            process = spawn(command, session.env)
            session.processes.append((os.path.basename(command[0]), process))
            session.janitor.stdin.write(f"{process.pid}\n")
            session.janitor.stdin.flush()
            return _signal_status(process.wait())
    except Failure as failure:
        print(f"xsession: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
