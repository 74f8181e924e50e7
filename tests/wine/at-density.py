"""Runs a Windows program under Wine at a screen density of its own, and
tells it which in VEROLUNE_DENSITY.

    /usr/bin/python3 -B at-density.py PIXELS_PER_INCH PROGRAM [ARG...]

Inside tools/windows-tests' session (WINEPREFIX set), one program at a time
on its desktop (CTest RESOURCE_LOCK desktop): the density is the prefix's
LogPixels, which every program started meanwhile would see. It goes back to
96 afterwards, as each session also sets it when it starts.

Debian's /usr/bin/python3, standard library only.
"""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import xsession  # noqa: E402


def main():
    if len(sys.argv) < 3 or "WINEPREFIX" not in os.environ:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    density, program, *args = sys.argv[1:]

    def ended(signum, frame):
        raise SystemExit(128 + signum)

    # CTest's time-out still puts the density back.
    signal.signal(signal.SIGTERM, ended)
    try:
        subprocess.run(xsession.LOG_PIXELS + [density], stdout=subprocess.DEVNULL, check=True, timeout=60)
        return subprocess.run(["wine", program, *args], env=dict(os.environ, VEROLUNE_DENSITY=density)).returncode
    finally:
        subprocess.run(xsession.LOG_PIXELS + ["96"], stdout=subprocess.DEVNULL, timeout=60)


if __name__ == "__main__":
    sys.exit(main())
