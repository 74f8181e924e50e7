"""The private session (tools/xsession.py) the tests run in leaves nothing
behind, and gives what runs in it a session bus of its own.

    /usr/bin/python3 -B check-xsession.py
"""

import os
import subprocess
import sys
import tempfile
import time

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import xsession  # noqa: E402

# Forks twice, the middle one leading a session of its own, so that the
# grandchild belongs to no process group the session started; it writes its
# id to the file it is given and sleeps.
DAEMON = r"""
import os, sys, time
if os.fork():
    sys.exit(0)
os.setsid()
if os.fork():
    sys.exit(0)
with open(sys.argv[1] + ".part", "w") as out:
    out.write(str(os.getpid()))
os.rename(sys.argv[1] + ".part", sys.argv[1])
time.sleep(600)
"""


def alive(pid):
    """Running, not a zombie waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def daemon_in_session(scratch):
    pidfile = os.path.join(scratch, "daemon.pid")
    with xsession.Session("check-daemon", x=False) as session:
        session.start_process("daemon", [sys.executable, "-c", DAEMON, pidfile])
        session.wait_for("the daemon to write its id", lambda: os.path.exists(pidfile), xsession.STARTING)
        with open(pidfile) as given:
            pid = int(given.read())
        if not alive(pid):
            return f"expected the daemon {pid} to run inside the session; it does not"
    deadline = time.monotonic() + 10
    while alive(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    if alive(pid):
        os.kill(pid, 9)
        return f"expected the daemon {pid}, which left its process group, to end with the session; it ran on"
    return None


def bus_of_its_own(scratch):
    """tools/xsession.py --no-x -- COMMAND: a bus that answers, and no X server."""
    said = os.path.join(scratch, "said")
    command = ("printf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\" > {0}; "
               "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
               "org.freedesktop.DBus.GetId > /dev/null && echo answers >> {0}").format(said)
    env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    done = subprocess.run([sys.executable, "-B", os.path.join(TOOLS, "xsession.py"), "--name", "check-bus",
                           "--no-x", "--", "sh", "-c", command], env=env, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        return f"expected the command to succeed in the session; it ended with {done.returncode}: {done.stderr}"
    with open(said) as lines:
        address, *answer = lines.read().split("\n")
    if not address or answer[:1] != ["answers"]:
        return f"expected a bus address and the bus to answer; saw {address!r}, {answer}"
    after = subprocess.run(["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"], capture_output=True, timeout=30)
    if after.returncode == 0:
        return f"expected the session's bus {address} to end with it; it still answers"
    return None


# (what is checked, the check: None when it holds, else what went wrong)
CHECKS = [
    ("a daemon started in a session ends with it", daemon_in_session),
    ("a command gets a session bus of its own, which ends with it", bus_of_its_own),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="verolune-check-xsession-") as scratch:
        for name, check in CHECKS:
            try:
                problem = check(scratch)
            except xsession.Failure as failure:
                problem = str(failure)
            if problem:
                failures += 1
                print(f"FAIL: {name}: {problem}", file=sys.stderr)
            else:
                print(f"ok: {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
