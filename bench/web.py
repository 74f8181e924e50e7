"""The web page in headless Chromium (bench/web.mjs, through puppeteer-core),
against bench/web/baseline.html: a hand-written page showing the program's
notice, framed as the page frames windows, in the same two faces, with no
script. Both are served by tools/serve-web.py, compressed as it sends them,
and each run is a first visit in a fresh browser context, on this machine's
link and on a slow one (1.6 Mbps, 150 ms a round trip, as Chromium
emulates it).

- Start-up: navigation start to the first contentful paint, which on the
  program's page is the notice (the desktop behind it is a plain colour),
  drawn by the page until the program's own takes its place; and to the
  program's own notice put in the page.
- Bytes: what the browser received for the first visit, headers included,
  up to the test window.
- Answers: from the click's time stamp (the page's clock) to the program's
  change in the page (the instruction box's text set, the next message box
  added), and to the first animation frame after it."""

import json
import os
import subprocess

import benchlib as b

FRAME_MS = 1000 / 60
# As the desktops' rows: a megabyte in every field answers within this many
# times the same step with short answers.
MB_ANSWER_RATIO = 5.0
BUDGET_BYTES = 80 * 1000


class Page:
    """The web build: the page, and puppeteer-core where the tests put it."""

    def __init__(self, build):
        self.build = os.path.abspath(build)

    def missing(self):
        wanted = [os.path.join(self.build, "site", "index.html"),
                  os.path.join(self.build, "npm", "node_modules", "puppeteer-core")]
        return [p for p in wanted if not os.path.exists(p)]


def measure(page, runs, warmup):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web.mjs")
    command = ["node", script, "--build", page.build, "--runs", str(runs), "--warmup", str(warmup),
               "--megabyte-runs", os.environ.get("MB_RUNS", str(runs))]
    b.log("web: " + " ".join(command))
    done = subprocess.run(command, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True, timeout=1800)
    if done.returncode != 0:
        raise b.Failure("bench/web.mjs exited with %d" % done.returncode)
    return json.loads(done.stdout)


def rows(results, row, flat):
    """The web rows of bench/run's table, through its row()."""
    program, baseline = results["program"], results["baseline"]

    def answers(runs, key, part):
        return [answer[part] for run in runs for answer in (run[key] if isinstance(run[key], list) else [run[key]])]

    row("web: navigation -> notice painted", [r["paint_ms"] for r in program], [r["paint_ms"] for r in baseline],
        goal=1.25, kind="ratio")
    row("web: navigation -> program's notice in the page", [r["program_notice_ms"] for r in program])
    slow = results.get("slow")
    if slow:
        base = [r["paint_ms"] for r in slow["baseline"]]
        row("web, 1.6 Mbps 150 ms: navigation -> notice painted", [r["paint_ms"] for r in slow["program"]], base,
            goal=1.15, kind="ratio")
        row("web, 1.6 Mbps 150 ms: navigation -> notice's text painted", [r["text_ms"] for r in slow["program"]],
            [r["text_ms"] for r in slow["baseline"]])
        row("web, 1.6 Mbps 150 ms: -> program's notice in the page", [r["program_notice_ms"] for r in slow["program"]],
            base, goal=2.0, kind="ratio")
    row("web: first visit, compressed, fonts included", [r["bytes"] for r in program], [r["bytes"] for r in baseline],
        unit="KB", goal=BUDGET_BYTES / 1000, scale=1 / 1000)
    row("web: Suite -> new instruction set", answers(program, "stages", "handled"), goal=FRAME_MS)
    row("web: Suite -> new instruction, next frame", answers(program, "stages", "painted"))
    row("web: Suite -> first reveal dialog added", answers(program, "first_reveal", "handled"), goal=FRAME_MS)
    row("web: OK -> next reveal dialog added", answers(program, "reveal", "handled"), goal=FRAME_MS)
    row("web: OK -> next reveal dialog, next frame", answers(program, "reveal", "painted"))
    mb = results.get("megabyte") or []
    if mb:
        # Against the same steps with one-letter answers (the rows above).
        row("web: 1 MB/field: paste -> next frame", [v for r in mb for v in r["paste"]])
        row("web: 1 MB in the field: a key -> next frame", [v for r in mb for v in r["keys"]])
        row("web: 1 MB/field: Suite -> new instruction set", answers(mb, "stages", "handled"),
            answers(program, "stages", "handled"), goal=MB_ANSWER_RATIO, kind="ratio")
        row("web: 1 MB/field: Suite -> first reveal dialog added", answers(mb, "first_reveal", "handled"),
            answers(program, "first_reveal", "handled"), goal=MB_ANSWER_RATIO, kind="ratio")
        row("web: 1 MB/field: OK -> next reveal dialog added", answers(mb, "reveal", "handled"),
            answers(program, "reveal", "handled"), goal=MB_ANSWER_RATIO, kind="ratio")
    slides = [r["slide"] for r in program]
    row("web: slide: Quitter -> banner at rest", [s["rest_ms"] for s in slides], [200.0])
    row("web: slide: one banner step", [s["step_ms"] for s in slides], [10.0])
    row("web: slide: banner positions seen (of 21)", [s["positions_seen"] for s in slides], unit="")
    row("web: slide: banner at rest -> Ciao! shown", [s["ciao_after_ms"] for s in slides], [1000.0])
