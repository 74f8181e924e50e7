"""Hostile or unusual environments end the program with a clear message on
standard error and a non-zero exit code, never with a crash.

    /usr/bin/python3 -B check-environments.py PROGRAM SCRATCH_DIR

The program's output for each case is kept in SCRATCH_DIR.
"""

import os
import socket
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import tables  # noqa: E402
import xsession  # noqa: E402
from xsession import Failure  # noqa: E402

NOTICE = tables.texts()["notice"].caption
TEST_WINDOW = tables.CAPTIONS["Form1"]
# Bound on each run of the program that should end by itself.
ENDING = 60

# (bits a pixel of the display, what the program then says before it ends,
# or None where it draws and runs)
DEPTHS = [
    (8, "verolune: no window can be opened: the display's colour depth is 8 bits (DISPLAY="),
    (16, None),
]

FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>{cache}</cachedir></fontconfig>
"""


def shell_status(returncode):
    """As a shell reports it: a signal N is 128 + N."""
    return returncode if returncode >= 0 else 128 - returncode


class Checks:
    def __init__(self, program, scratch, session):
        self.program = program
        self.scratch = scratch
        self.session = session
        self.failures = 0
        # Whatever the caller had, less any way to a display; the private
        # bus stays, so nothing the program starts outlives the check.
        self.env = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}

    def fail(self, message):
        print(f"FAIL: {message}", file=sys.stderr)
        self.failures += 1

    def expect(self, name, status, log, pattern):
        """An exit code from 1 to 125 (not a signal) and `pattern` on standard error."""
        with open(log, errors="replace") as said:
            text = said.read()
        if status == 0 or status > 125:
            self.fail(f"{name}: exit status {status}; wanted a plain failure")
        elif pattern not in text:
            self.fail(f'{name}: standard error lacks "{pattern}":')
            sys.stderr.write(text)
        else:
            print(f"ok: {name} (exit {status})")

    def ends_with(self, name, env, log_name, pattern):
        """The program, started with `env`, ends by itself with `pattern`."""
        log = os.path.join(self.scratch, log_name)
        with open(log, "w") as out:
            try:
                done = xsession.call([self.program], env, ENDING, stdout=out, stderr=subprocess.STDOUT)
            except Failure as failure:
                self.fail(f"{name}: {failure}")
                return
        self.expect(name, shell_status(done.returncode), log, pattern)

    def no_display(self):
        self.ends_with("no display", self.env, "none.log",
                       "verolune: no window can be opened: no display could be reached "
                       "(WAYLAND_DISPLAY=not set, DISPLAY=not set)")

    def absent_display(self):
        # A runtime folder of its own, so that no compositor of the caller's answers.
        runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(self.env, XDG_RUNTIME_DIR=runtime)
        for name, given, said in (
                ("absent X display", {"DISPLAY": ":239"}, "(WAYLAND_DISPLAY=not set, DISPLAY=:239)"),
                # Both named, neither there: the X server, then Wayland is tried.
                ("absent displays", {"DISPLAY": ":239", "WAYLAND_DISPLAY": "wayland-239"},
                 "(WAYLAND_DISPLAY=wayland-239, DISPLAY=:239)"),
                ("absent Wayland display, asked for",
                 {"WAYLAND_DISPLAY": "wayland-239", "QT_QPA_PLATFORM": "wayland"},
                 "(WAYLAND_DISPLAY=wayland-239, DISPLAY=not set)")):
            self.ends_with(name, dict(env, **given), name.replace(" ", "-").replace(",", "") + ".log",
                           "no display could be reached " + said)

    def missing_font(self):
        """Only DejaVu is visible to fontconfig."""
        conf = os.path.join(self.scratch, "fonts.conf")
        with open(conf, "w") as out:
            out.write(FONTS_CONF.format(cache=os.path.join(self.scratch, "fontcache")))
        self.ends_with("missing font", dict(self.env, FONTCONFIG_FILE=conf, QT_QPA_PLATFORM="offscreen"), "font.log",
                       'verolune: neither the font "MS Sans Serif" nor "Liberation Sans"')

    def colour_depth(self, depth, refusal):
        """A display of `depth` bits a pixel: refused with `refusal`, or used."""
        name = f"{depth}-bit colour"
        s = self.session
        try:
            s.start_x(depth)
        except Failure as failure:
            self.fail(f"{name}: Xvfb did not start: {failure}")
            return
        env = dict(self.env, DISPLAY=s.display)
        try:
            if refusal:
                self.ends_with(name, env, f"depth-{depth}.log", refusal)
                return
            program = s.start_process(f"verolune-{depth}", [self.program], env=env,
                                      log=os.path.join(self.scratch, f"depth-{depth}.log"))
            try:
                s.run(["xdotool", "search", "--sync", "--name", f"^{NOTICE}$"], timeout=30)
                try:
                    s.run(["xdotool", "search", "--name", f"^{NOTICE}$", "windowfocus", "--sync", "key", "Return"])
                except Failure:
                    pass  # the key's release finds the notice gone
                s.run(["xdotool", "search", "--sync", "--name", f"^{TEST_WINDOW}$"], timeout=30)
            except Failure as failure:
                self.fail(f"{name}: no notice, or no test window after it: {failure}")
                return
            if program.poll() is not None:
                self.fail(f"{name}: the program ended ({shell_status(program.returncode)}) with its test window up")
            else:
                print(f"ok: {name} (the notice, then the test window)")
            s.end(program)
        finally:
            s.end(s.x_server)

    def silent_bus(self):
        """A session bus that takes connections and never answers them holds
        the program a bounded time: it says so, and its windows show."""
        name = "silent session bus"
        path = os.path.join(self.scratch, "silent-bus")
        if os.path.exists(path):
            os.unlink(path)
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(path)
        listener.listen(8)
        held = []

        def take():
            while True:
                try:
                    held.append(listener.accept()[0])
                except OSError:
                    return  # closed

        threading.Thread(target=take, daemon=True).start()
        s = self.session
        try:
            try:
                s.start_x()
            except Failure as failure:
                self.fail(f"{name}: Xvfb did not start: {failure}")
                return
            log = os.path.join(self.scratch, "silent-bus.log")
            env = dict(self.env, DISPLAY=s.display, DBUS_SESSION_BUS_ADDRESS=f"unix:path={path}")
            program = s.start_process("verolune-silent-bus", [self.program], log=log, env=env)
            try:
                s.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{NOTICE}$"], timeout=30)
                try:
                    s.run(["xdotool", "search", "--name", f"^{NOTICE}$", "windowfocus", "--sync", "key", "Return"])
                except Failure:
                    pass  # the key's release finds the notice gone
                s.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{TEST_WINDOW}$"], timeout=30)
            except Failure as failure:
                self.fail(f"{name}: no notice, or no test window after it: {failure}")
                return
            finally:
                s.end(program)
            with open(log, errors="replace") as said:
                told = "did not answer within" in said.read()
            if not held or not told:
                self.fail(f"{name}: expected the program to connect ({len(held)} connections) and to say the bus "
                          f"did not answer ({told})")
            else:
                print(f"ok: {name} (the notice, then the test window)")
        finally:
            listener.close()
            for connection in held:
                connection.close()
            s.end(s.x_server)

    def display_gone(self, stage):
        """The display goes away while the start-up notice, or the test window, is up."""
        name = f"display gone ({stage})"
        s = self.session
        try:
            s.start_x()
        except Failure as failure:
            self.fail(f"{name}: Xvfb did not start: {failure}")
            return
        log = os.path.join(self.scratch, f"gone-{stage}.log")
        program = s.start_process(f"verolune-{stage}", [self.program], env=dict(self.env, DISPLAY=s.display),
                                  log=log)
        try:
            s.run(["xdotool", "search", "--sync", "--name", f"^{NOTICE}$"], timeout=30)
        except Failure:
            self.fail(f"{name}: no notice")
        if stage == "window":
            try:
                s.run(["xdotool", "search", "--name", f"^{NOTICE}$", "windowfocus", "--sync", "key", "Return"])
            except Failure:
                pass  # then the test window never shows, which is told next
            try:
                s.run(["xdotool", "search", "--sync", "--name", f"^{TEST_WINDOW}$"], timeout=30)
            except Failure:
                self.fail("display gone: no test window")
        s.end(s.x_server)
        try:
            # Bounded wait for the program to notice.
            program.wait(30)
        except subprocess.TimeoutExpired:
            self.fail(f"{name}: still running")
            s.kill(program)
        self.expect(name, shell_status(program.returncode), log, "verolune: the connection to the display was lost")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, scratch = os.path.abspath(sys.argv[1]), sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    try:
        with xsession.Session("environment", x=False, window_manager=False, env=os.environ,
                              private_home=False) as session:
            checks = Checks(program, scratch, session)
            checks.no_display()
            checks.absent_display()
            checks.missing_font()
            for depth, refusal in DEPTHS:
                checks.colour_depth(depth, refusal)
            checks.silent_bus()
            for stage in ("notice", "window"):
                checks.display_gone(stage)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    if checks.failures:
        print(f"{checks.failures} environment check(s) failed", file=sys.stderr)
        return 1
    print("all environment checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
