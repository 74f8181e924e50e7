"""The program's start-up and peak memory with few fonts and with the fonts a
GNOME desktop brings, each against the bare Qt program with its minimal
dialog first (the floor of bench/run), under the same fonts.

Nothing is installed: each set is a fontconfig configuration of the bench's
own (FONTCONFIG_FILE), with its own cache, built before any run as a desktop
has it built. The few fonts are those the project installs to build (what
Debian's fonts-dejavu-core, fonts-liberation and fonts-blankenburg hold);
the desktop's are those and GNOME_FONTS, downloaded with apt-get download
and unpacked with dpkg-deb into BUILD_DIR/bench/fonts the first time."""

import glob
import os
import shutil
import subprocess
import time

import benchlib as b

# What a Debian 12 GNOME desktop has: its interface face, Noto for every
# script with its UI and mono variants, CJK and colour emoji, DejaVu and
# Liberation whole, and the URW faces that Ghostscript brings.
GNOME_FONTS = ["fonts-cantarell", "fonts-noto-core", "fonts-noto-extra", "fonts-noto-ui-core",
               "fonts-noto-ui-extra", "fonts-noto-mono", "fonts-noto-cjk", "fonts-noto-color-emoji",
               "fonts-dejavu-extra", "fonts-liberation2", "fonts-urw-base35"]
FEW_FONTS = ["fonts-dejavu-core", "fonts-liberation", "fonts-blankenburg"]
FONT_FILES = (".ttf", ".otf", ".ttc", ".pfb", ".t1")
SYSTEM_RULES = "/etc/fonts/conf.d"


def _run(args, env=None, cwd=None, timeout=600):
    done = subprocess.run(args, env=env, cwd=cwd, capture_output=True, text=True, timeout=timeout)
    if done.returncode != 0:
        raise b.Failure("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr.strip()[-500:]))
    return done.stdout


def _installed(packages, folder):
    """A folder of links to the font files of the installed `packages`
    alone (their system folders may hold other packages' files too)."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for package in packages:
        try:
            listed = _run(["dpkg-query", "-L", package])
        except b.Failure:
            raise b.Failure("%s is not installed (tools/install-deps build installs it)" % package)
        for path in listed.split():
            if path.endswith(FONT_FILES):
                os.symlink(path, os.path.join(folder, os.path.basename(path)))
    return folder


def _unpacked(root):
    """GNOME_FONTS unpacked under `root` (downloaded into root/debs first)."""
    stamp = os.path.join(root, "unpacked")
    wanted = "\n".join(GNOME_FONTS)
    if os.path.exists(stamp) and open(stamp).read() == wanted:
        return os.path.join(root, "files")
    debs = os.path.join(root, "debs")
    os.makedirs(debs, exist_ok=True)
    missing = [p for p in GNOME_FONTS if not glob.glob(os.path.join(debs, p + "_*.deb"))]
    if missing:
        b.log("fonts: downloading %s" % " ".join(missing))
        _run(["apt-get", "download", "-q", *missing], cwd=debs)
    files = os.path.join(root, "files")
    for package in GNOME_FONTS:
        _run(["dpkg-deb", "-x", sorted(glob.glob(os.path.join(debs, package + "_*.deb")))[-1], files])
    with open(stamp, "w") as f:
        f.write(wanted)
    return files


def _configuration(path, dirs, cache):
    """A fontconfig file reading `dirs` alone, with the system's rules but no
    user's fonts, and its cache in `cache`."""
    rules = sorted(r for r in glob.glob(os.path.join(SYSTEM_RULES, "*.conf")) if not r.endswith("-user.conf"))
    with open(path, "w") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n')
        conf.writelines("  <dir>%s</dir>\n" % d for d in dirs)
        conf.writelines('  <include ignore_missing="yes">%s</include>\n' % r for r in rules)
        conf.write("  <cachedir>%s</cachedir>\n</fontconfig>\n" % cache)


def prepare(build):
    """{set name: (FONTCONFIG_FILE, number of faces)}, caches built."""
    root = os.path.join(build, "bench", "fonts")
    os.makedirs(root, exist_ok=True)
    few = [_installed(FEW_FONTS, os.path.join(root, "few"))]
    sets = {"few": few, "GNOME": few + [os.path.join(_unpacked(root), "usr", "share", "fonts")]}
    found = {}
    for name, dirs in sets.items():
        conf = os.path.join(root, name + ".conf")
        _configuration(conf, dirs, os.path.join(root, "cache-" + name))
        env = dict(os.environ, FONTCONFIG_FILE=conf)
        _run(["fc-cache"], env=env)
        faces = len(_run(["fc-list", ":", "file"], env=env).splitlines())
        found[name] = (conf, faces)
        b.log("fonts: %s set, %d faces (%s)" % (name, faces, conf))
    return found


def measure(display, tools, repeat, runs, sets):
    """For each set: the start-up to the notice painted, the program's and
    the floor's turn about; the program's typical run and the floor's
    whole life, for their peak memory."""
    results = {}
    for name, (conf, faces) in sets.items():
        display.env["FONTCONFIG_FILE"] = conf
        try:
            kinds = [("program", tools.program, None), ("floor", tools.baseline, b.NOTICE_FLOOR)]

            def once(i):
                result = {}
                for kind, command, env in kinds[i % 2:] + kinds[:i % 2]:
                    result[kind] = display.mapwatch(b.NOTICE.caption, command, env=env)
                    time.sleep(0.05)
                return result

            started = repeat("%s fonts: start-up" % name, runs, once)
            results[name] = {
                "faces": faces,
                "startup": {kind: [run[kind] for run in started] for kind, *_ in kinds},
                "typical": repeat("%s fonts: typical run" % name, runs, lambda i: b.typical_run(display, tools)),
                "floor": repeat("%s fonts: baseline run with a bare dialog" % name, runs,
                                lambda i: b.baseline_bare_run(display, tools, b.NOTICE_FLOOR)),
            }
        finally:
            del display.env["FONTCONFIG_FILE"]
    return results


def rows(results, row):
    for name, r in results.items():
        prefix = "%s fonts (%d faces): " % (name, r["faces"])
        row(prefix + "start-up, notice painted (vs minimal QDialog)", [x["paint_ms"] for x in r["startup"]["program"]],
            [x["paint_ms"] for x in r["startup"]["floor"]], goal=0.90, kind="ratio")
        row(prefix + "peak RSS, typical run (vs minimal QDialog, then window)", [x["peak_kib"] for x in r["typical"]],
            [x["peak_kib"] for x in r["floor"]], unit="MiB", goal=1.05, kind="ratio", scale=1 / 1024)
