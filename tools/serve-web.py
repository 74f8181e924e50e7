#!/usr/bin/python3
"""Serves a web build's static files on this machine alone, compressed as a
web server would send them (brotli, else gzip, when the browser takes it),
with the headers a static host should send (README): files whose names carry
their content's hash kept for a year, the others (index.html, sw.js)
revalidated each time, answered 304 when unchanged.

    tools/serve-web.py [--port N] [--quiet] [--with-parent] [--csp POLICY|page] [DIR]
                                                    (default: build-web/site, port 8000)

--csp sends POLICY as the Content-Security-Policy header of every answer;
--csp page, the page's own (its <meta>, which holds the hashes of what is
inline) and frame-ancestors 'none', as make web writes it beside DIR.

Prints the address once it listens; --port 0 takes any free port. Ends on
Ctrl+C or SIGTERM, and with --with-parent when the process that started it
is gone (the tests' runners start it so, and may be killed outright). Debian's python3: its standard library, and brotli where
python3-brotli is installed."""

import argparse
import email.utils
import functools
import gzip
import hashlib
import html
import http.server
import os
import re
import signal
import sys
import threading
import time

try:
    import brotli
except ImportError:
    brotli = None

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".woff2": "font/woff2",
         ".png": "image/png", ".json": "application/json", ".webmanifest": "application/manifest+json"}
# A name with a hash of its content before the extension (vcl/web/site.py).
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
# Already compressed, or too small to gain from it.
STORED = {".woff2", ".png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False
    policy = None
    cache = {}

    def do_HEAD(self):
        self.do_GET(body=False)

    def do_GET(self, body=True):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        extension = os.path.splitext(path)[1]
        with open(path, "rb") as f:
            content = f.read()
        hashed = HASHED.search(os.path.basename(path))
        tag = '"%s"' % hashlib.sha256(content).hexdigest()[:20]
        modified = email.utils.formatdate(int(os.path.getmtime(path)), usegmt=True)
        if not hashed:
            asked = self.headers.get("If-None-Match")
            since = self.headers.get("If-Modified-Since")
            if (asked is not None and tag in [t.strip().removeprefix("W/") for t in asked.split(",")]) or \
                    (asked is None and since is not None and since == modified):
                self.send_response(304)
                self.send_common(hashed, tag, modified)
                self.end_headers()
                return
        accepted = self.headers.get("Accept-Encoding", "")
        encoding = None
        if extension not in STORED:
            if brotli and "br" in accepted:
                encoding = "br"
            elif "gzip" in accepted:
                encoding = "gzip"
        if encoding:
            key = (path, os.path.getmtime(path), encoding)
            if key not in self.cache:
                self.cache[key] = brotli.compress(content) if encoding == "br" else gzip.compress(content, 9, mtime=0)
            content = self.cache[key]
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(len(content)))
        self.send_common(hashed, tag, modified)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if extension not in STORED:
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        if body:
            try:
                self.wfile.write(content)
            except (BrokenPipeError, ConnectionResetError):
                # The browser went on without it (a reload, a closed tab).
                pass

    def send_common(self, hashed, tag, modified):
        if hashed:
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
            # Weak: the same for each of its encodings.
            self.send_header("ETag", "W/" + tag)
            self.send_header("Last-Modified", modified)
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.policy:
            self.send_header("Content-Security-Policy", self.policy)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("directory", nargs="?", default="build-web/site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--with-parent", action="store_true")
    parser.add_argument("--csp", metavar="POLICY")
    args = parser.parse_args()
    # A build tree is served for its test pages (tests.html, no index) and,
    # by the bench, for its site/ beside the baseline page.
    pages = [name for name in os.listdir(args.directory) if name.endswith(".html")] \
        if os.path.isdir(args.directory) else []
    if not pages and not os.path.isfile(os.path.join(args.directory, "site", "index.html")):
        sys.exit("serve-web.py: no page in %s: make web builds it" % args.directory)
    Handler.quiet = args.quiet
    Handler.policy = args.csp
    if args.csp == "page":
        with open(os.path.join(args.directory, "index.html"), encoding="utf-8") as f:
            found = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', f.read())
        if not found:
            sys.exit("serve-web.py: the page in %s has no policy to send" % args.directory)
        Handler.policy = html.unescape(found.group(1)) + "; frame-ancestors 'none'"
    handler = functools.partial(Handler, directory=os.path.abspath(args.directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    if args.with_parent:
        parent = os.getppid()

        def watch():
            while os.getppid() == parent:
                time.sleep(0.5)
            server.shutdown()

        threading.Thread(target=watch, daemon=True).start()
    print("Serving %s at http://127.0.0.1:%d/" % (args.directory, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
