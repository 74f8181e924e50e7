"""The Windows program under Wine, against bench/win32/baseline.c (one empty
Win32 window of the test window's client size), measured from outside the
same way bench/run measures the Linux program: its own session, with Wine
on the display (tools/xsession.py), and the Linux build's X helpers.

What a run's peak memory counts: the process bench/run starts, `wine
PROGRAM.exe`, whose shell wrapper and loader exec into the Windows process
itself (one process, one pid); its VmHWM just before it is asked to end.
Not counted: wineserver, the desktop process (explorer.exe) and Wine's
services, which the session starts before any run and both programs share,
as Windows' own processes are shared on Windows."""

import os
import time

import benchlib as b


class Windows:
    """The Windows build: the program and the baseline."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.program = os.path.join(self.build, "verolune.exe")
        self.baseline = os.path.join(self.build, "bench", "baseline.exe")
        self.clipwait = os.path.join(self.build, "bench", "clipwait.exe")
        # Its own prefix, so the bench never meets the tests' Wine server.
        self.prefix = os.path.join(self.build, "bench", "wineprefix")

    def missing(self):
        return [p for p in (self.program, self.baseline, self.clipwait) if not os.path.isfile(p)]


def version():
    try:
        return b.xsession.call(["wine", "--version"], os.environ, timeout=20).stdout.strip()
    except b.Failure:
        return "unknown"


def measure(tools, windows, repeat, runs, pasted):
    """Start-up and peak memory of the program and the baseline under Wine,
    each as the median of `runs`, then the program's answers with short and
    long texts pasted (`pasted(display, command, arrived)`, bench/run's);
    repeat is bench/run's, with warm-up and retries."""
    program, baseline = ["wine", windows.program], ["wine", windows.baseline]
    results = {"wine": version()}
    started = time.monotonic()
    with b.Display(tools, wine=windows.prefix) as display:
        b.log("Wine ready in %.1f s" % (time.monotonic() - started))
        kinds = [("program", b.NOTICE.caption, program, None),
                 ("baseline", b.BASELINE_TITLE, baseline, b.BASELINE),
                 ("notice_reference", b.NOTICE.caption, baseline, b.NOTICE_REFERENCE)]

        def once(i):
            # Rotated, as on Linux, so that a drifting machine favours none.
            result = {}
            for name, title, command, env in kinds[i % 3:] + kinds[:i % 3]:
                result[name] = display.mapwatch(title, *command, env=env)
                time.sleep(0.05)
            return result

        startup = repeat("Wine start-up", runs, once)
        results["startup"] = {name: [run[name] for run in startup] for name, *_ in kinds}
        results["typical"] = repeat("Wine typical run", runs,
                                    lambda i: b.typical_run(display, tools, timeout=20, command=program))
        results["baseline_bare"] = repeat("Wine baseline run", runs,
                                          lambda i: b.baseline_bare_run(display, tools, command=baseline))
        results["baseline_notice"] = repeat("Wine baseline run with a message box", runs,
                                            lambda i: b.baseline_bare_run(display, tools, notice=b.NOTICE_REFERENCE,
                                                                          command=baseline))
        def arrived(data):
            # Wine takes the X clipboard in a while after its owner changed:
            # a paste before then would paste the text before.
            units = len(data.decode("utf-8").encode("utf-16-le")) // 2
            display.command("wine", windows.clipwait, str(units), "60", timeout=90)

        results.update(pasted(display, program, arrived))
    return results


def rows(results, row, flat, pasted_rows):
    """The Wine rows of bench/run's table, through its row() and
    pasted_rows()."""
    s, typ = results["startup"], results["typical"]
    painted = [r["paint_ms"] for r in s["program"]]
    row("Wine: exec -> notice mapped+exposed", [r["expose_ms"] for r in s["program"]],
        [r["expose_ms"] for r in s["baseline"]])
    row("Wine: exec -> notice painted", painted, [r["paint_ms"] for r in s["baseline"]], goal=1.10, kind="ratio")
    row("  reference: MessageBoxW first, painted", painted, [r["paint_ms"] for r in s["notice_reference"]])
    row("Wine: peak RSS, typical run (VmHWM)", [r["peak_kib"] for r in typ],
        [r["peak_kib"] for r in results["baseline_bare"]], unit="MiB", goal=1.15, kind="ratio", scale=1 / 1024)
    row("  reference: MessageBoxW, then window", [r["peak_kib"] for r in typ],
        [r["peak_kib"] for r in results["baseline_notice"]], unit="MiB", scale=1 / 1024)
    row("Wine: notice OK -> test window mapped", [r["notice_ok_map_ms"] for r in typ])
    row("Wine: Suite -> new instruction text", flat(typ, "stages_ms"))
    row("Wine: OK -> next reveal dialog mapped", flat(typ, "reveal_map_ms"))
    row("Wine: slide: Quitter -> banner at rest", [r["slide"]["rest_ms"] for r in typ], [200.0])
    row("Wine: slide: banner positions seen (of 21)", [r["slide"]["positions_seen"] for r in typ], unit="")
    row("Wine: slide: banner at rest -> Ciao! painted", [r["slide"]["ciao_after_ms"] for r in typ], [1000.0])
    if results.get("megabyte") and results.get("short_pasted"):
        pasted_rows(row, flat, "Wine: ", results["short_pasted"], results["megabyte"], results.get("ten_megabytes"))
