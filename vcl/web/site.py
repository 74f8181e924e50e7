"""The folder a host deploys: the page and only its files, each named by its
content's hash but the page itself and its service worker, so that a host
can keep every other file for a year and revalidate index.html alone.

    /usr/bin/python3 site.py --out DIR --template page.html.in --title TITLE
        --style desktop.css --fonts BUILD --preload FILE... --script F.js...
        --program verolune.js --icon verolune.png --app-icon SIZE=PNG...
        --worker sw.js.in [--first CAPTION TEXT ICON FACE HEIGHT]

--fonts is the folder where webfonts.py wrote fonts.css and fonts/; with
--node, the scripts are minified (minify.cjs, with Debian's node-terser).
--preload names the faces the first screen draws with, fetched first.
The first screen's style (the faces' rules and --style) is inline in the
page's head, and the scripts, joined into one, inline at the end of its
body, so that the notice needs no request but its faces; that script
fetches the program's script and its .wasm (beside it). The policy written
into the page is POLICY below with the hashes of those two, so that nothing
needs 'unsafe-inline'; --headers FILE also writes the header a host should
send, the same policy and what a <meta> cannot say.
Writes DIR afresh (what was there goes)."""

import argparse
import base64
import hashlib
import html
import json
import os
import re
import shutil
import subprocess

# What the page needs and no more, SCRIPT and STYLE the hashes of what is
# inline. frame-ancestors is not obeyed in a <meta>: the header a host sends
# adds it (HEADER, README).
POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval' {script}; style-src 'self' {style}; img-src 'self'; "
          "font-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; object-src 'none'; "
          "base-uri 'none'; form-action 'none'")
HEADER = "; frame-ancestors 'none'"
# The desktop's colour, for the browser's frame and a started app's splash.
COLOUR = "#008080"


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


class Site:
    def __init__(self, out):
        self.out = out
        self.files = []

    def add(self, name, data):
        """Writes data as name with its hash before the extension; returns
        the name the page uses."""
        stem, extension = os.path.splitext(name)
        hashed = "%s.%s%s" % (stem, digest(data), extension)
        self.write(hashed, data)
        return hashed

    def write(self, name, data, listed=True):
        path = os.path.join(self.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if listed:
            self.files.append(name)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def minified(script, node):
    """The script as terser leaves it (minify.cjs), where node is given."""
    if not node:
        return script
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    done = subprocess.run([node, os.path.join(os.path.dirname(os.path.abspath(__file__)), "minify.cjs")],
                          input=script, stdout=subprocess.PIPE, env=env, check=True)
    return done.stdout


def allowed(text):
    """The CSP source that allows text inline, as the browser hashes it:
    the element's text, which the parser takes as written where it holds
    no carriage return and does not end the element early."""
    if "\r" in text or re.search(r"</(script|style)", text, re.I):
        raise SystemExit("site.py: cannot be inlined as written: " + text[:60])
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def attribute(value):
    return html.escape(value, quote=False).replace('"', "&quot;")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--preload", nargs="*", default=[])
    parser.add_argument("--script", nargs="+", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--app-icon", nargs="+", default=[], help="SIZE=PNG")
    parser.add_argument("--worker", required=True)
    parser.add_argument("--node", help="node, to minify the scripts")
    parser.add_argument("--headers", help="where to write the Content-Security-Policy header")
    parser.add_argument("--first", nargs=5, metavar=("CAPTION", "TEXT", "ICON", "FACE", "HEIGHT"))
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    site = Site(args.out)

    # The faces, then the rules that name them.
    fonts = {}
    for name in sorted(os.listdir(os.path.join(args.fonts, "fonts"))):
        path = os.path.join(args.fonts, "fonts", name)
        if name.endswith(".woff2"):
            fonts["fonts/" + name] = site.add("fonts/" + name, read(path))
        else:
            site.write("fonts/" + name, read(path), listed=False)
    with open(os.path.join(args.fonts, "fonts.css"), encoding="utf-8") as f:
        faces = f.read()
    faces = re.sub(r'url\("(fonts/[^"]+)"\)', lambda m: 'url("%s")' % fonts[m.group(1)], faces)
    style = faces + read(args.style).decode("utf-8")

    program = site.add(os.path.basename(args.program), minified(read(args.program), args.node))
    code = site.add(os.path.basename(args.program)[:-3] + ".wasm", read(args.program[:-3] + ".wasm"))
    boot = minified(b"".join(read(path) for path in args.script), args.node).decode("utf-8")
    icon = site.add(os.path.basename(args.icon), read(args.icon))

    icons = []
    for item in args.app_icon:
        size, path = item.split("=", 1)
        icons.append({"src": site.add(os.path.basename(path), read(path)), "sizes": "%sx%s" % (size, size),
                      "type": "image/png"})
    manifest = site.add("verolune.webmanifest", json.dumps({
        "name": args.title, "short_name": args.title, "lang": "fr", "dir": "ltr",
        "id": "./", "start_url": "./", "scope": "./", "display": "standalone",
        "background_color": COLOUR, "theme_color": COLOUR, "icons": icons,
    }, ensure_ascii=False, indent=1).encode("utf-8"))

    # The first screen's faces first, at high priority; the program's
    # script and code are asked for by the page's script (program.js), so
    # that a slow link gives the notice its bytes first.
    head = ['<meta name="theme-color" content="%s">' % COLOUR]
    for face in args.preload:
        head.append('<link rel="preload" href="%s" as="font" type="font/woff2" crossorigin fetchpriority="high">'
                    % attribute(fonts["fonts/" + face]))
    head.append('<style>%s</style>' % style)
    head.append('<link rel="icon" href="%s">' % attribute(icon))
    head.append('<link rel="manifest" href="%s">' % attribute(manifest))
    # Read by first-screen.js and program.js from their script element.
    data = {"program": program, "code": code, "worker": "sw.js"}
    if args.first:
        data.update(zip(("caption", "text", "icon", "face", "height"), args.first))
    body = '<script%s>%s</script>' % ("".join(' data-%s="%s"' % (key, attribute(value))
                                              for key, value in data.items()), boot)
    policy = POLICY.format(script=allowed(boot), style=allowed(style))

    with open(args.template, encoding="utf-8") as f:
        page = re.sub(r"\n\n+", "\n", f.read())
    page = (page.replace("@PAGE_POLICY@", '<meta http-equiv="Content-Security-Policy" content="%s">' % attribute(policy))
                .replace("@PAGE_TITLE@", html.escape(args.title))
                .replace("@PAGE_HEAD@", "\n".join(head))
                .replace("@PAGE_BODY@", body)).encode("utf-8")
    site.write("index.html", page, listed=False)
    if args.headers:
        with open(args.headers, "w", encoding="utf-8") as f:
            f.write("Content-Security-Policy: %s%s\n" % (policy, HEADER))

    # The worker's own list: this build's files, under one cache named by
    # them all.
    listed = ["./"] + site.files
    build = digest(page + "\n".join(listed).encode("utf-8"))
    with open(args.worker, encoding="utf-8") as f:
        worker = f.read()
    worker = (worker.replace("@BUILD@", build).replace("@PAGE@", digest(page))
                    .replace("@FILES@", json.dumps(listed, indent=1)))
    site.write("sw.js", worker.encode("utf-8"), listed=False)


if __name__ == "__main__":
    main()
