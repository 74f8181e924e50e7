"""The Windows installer under Wine: installed silently for one user, the
program started from where it went to its notice, uninstalled silently, and
nothing left behind.

    /usr/bin/python3 installer.py --installer SETUP.exe --program verolune.exe --probe probe.exe
                                  --version X.Y.Z.W --shots DIR [--prefix DIR]

Runs in the session of tools/windows-tests, on its prefix, or in one of its
own (see harness.py).
"""

import argparse
import os
import re
import shutil
import sys
import time

import harness
import tables  # from tools/, which harness puts on the path
from harness import Failure, expect

LIMIT = 150
KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Verolune"
NOTICE = tables.texts()["notice"]
TEST_WINDOW = tables.CAPTIONS["Form1"]


def tree(root):
    """Every file and folder under `root`, as paths relative to it."""
    found = set()
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


class Prefix:
    """The Windows side of the session's prefix, seen from Linux."""

    def __init__(self, s):
        self.s = s
        self.drive = os.path.realpath(os.path.join(s.env["WINEPREFIX"], "drive_c"))

    def unix(self, windows_path):
        # Through dosdevices/c:, a link to drive_c.
        return os.path.realpath(self.s.run(["winepath", "-u", windows_path]).strip())

    def folder(self, variable):
        """A folder the environment names, e.g. LOCALAPPDATA, as Windows sees it."""
        return self.s.run(["wine", "cmd", "/c", f"echo %{variable}%"]).strip()

    def values(self, key):
        """The values of a registry key, or None when it is not there."""
        done = harness.xsession.call(["wine", "reg", "query", key], self.s.env)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            match = re.match(r"^\s{4}(\S.*?)\s{4}(REG_\w+)\s{4}(.*)$", line)
            if match:
                name, kind, value = match.groups()
                values[name] = int(value, 16) if kind == "REG_DWORD" else value
        return values

    def registry(self):
        """The user's whole registry, as regedit exports it."""
        path = os.path.join(self.s.dir, "user-registry.reg")
        self.s.run(["wine", "regedit", "/E", harness.xsession.call(
            ["winepath", "-w", path], self.s.env).stdout.strip(), "HKEY_CURRENT_USER"], timeout=60)
        with open(path, encoding="utf-16") as exported:
            return exported.read()


SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"


def restart_deletions(prefix):
    """Does what Windows does at its next start with the files it was asked
    to delete then (PendingFileRenameOperations): files first, then
    folders, whatever the order of the list. Returns them, as paths under
    drive_c. Wine's own restart (wineboot -r) takes the list in order, and
    the uninstaller's folder comes before the copy it holds."""
    pending = (prefix.values(SESSION_MANAGER) or {}).get("PendingFileRenameOperations", "")
    items = pending.split("\\0")
    deleted = [items[i] for i in range(0, len(items) - 1, 2) if items[i] and not items[i + 1]]
    paths = [os.path.relpath(prefix.unix(path.removeprefix("\\??\\")), prefix.drive) for path in deleted]
    for path in sorted(paths, key=lambda p: os.path.isdir(os.path.join(prefix.drive, p))):
        full = os.path.join(prefix.drive, path)
        if os.path.isdir(full):
            os.rmdir(full)
        elif os.path.exists(full):
            os.remove(full)
    if pending:
        harness.xsession.call(["wine", "reg", "delete", SESSION_MANAGER, "/v", "PendingFileRenameOperations", "/f"],
                              prefix.s.env)
    return paths


def mentions(registry):
    """The keys and values that name the program."""
    key, found = None, set()
    for line in registry.splitlines():
        if line.startswith("["):
            key = line
        if "verolune" in line.lower():
            found.add((key, line))
    return found


def run(s, what, args, timeout=60):
    """A Windows program run to its end: its Linux exit status, which a
    signal cannot pass off as 0."""
    process = s.start_process(what, ["wine", *args])
    try:
        code = process.wait(timeout)
    except Exception:
        raise Failure(f"expected {what} to finish within {timeout} s; it did not")
    expect(code == 0, f"{what} to end with exit code 0", code)


def uninstalling(s, folders):
    """The processes whose image is in one of `folders`."""
    lowered = [f.lower().rstrip("\\") + "\\" for f in folders]
    return [p["path"] for p in s.probe.ask("processes")["processes"]
            if any(p["path"].lower().startswith(f) for f in lowered)]


def menu_files(s):
    """What Wine's menu builder writes for shortcuts, where it writes it:
    the user's desktop entries, menus, their folders and icons."""
    home = s.env.get("HOME", os.path.expanduser("~"))
    data = s.env.get("XDG_DATA_HOME", os.path.join(home, ".local", "share"))
    config = s.env.get("XDG_CONFIG_HOME", os.path.join(home, ".config"))
    found = set()
    for folder in (os.path.join(data, "applications"), os.path.join(data, "desktop-directories"),
                   os.path.join(data, "icons"), os.path.join(config, "menus")):
        found |= {os.path.join(folder, p) for p in tree(folder)}
    return found


def check(s, installer, program, version):
    prefix = Prefix(s)
    local, temp = prefix.folder("LOCALAPPDATA"), prefix.folder("TEMP")
    menu = prefix.folder("APPDATA") + r"\Microsoft\Windows\Start Menu\Programs"
    folder = local + r"\Programs\Verolune"
    exe, uninstaller, shortcut = folder + r"\verolune.exe", folder + r"\uninstall.exe", menu + r"\Verolune.lnk"

    # What an earlier run that failed halfway may have left is taken away
    # first, so that it cannot pass for this run's work. The user's programs
    # folder, which the uninstaller removes when it is empty, goes too.
    if prefix.values(KEY) is not None or os.path.exists(prefix.unix(local + r"\Programs")):
        print("installer: removing what an earlier run left", file=sys.stderr)
        shutil.rmtree(prefix.unix(folder), ignore_errors=True)
        harness.xsession.call(["wine", "reg", "delete", KEY, "/f"], s.env)
        if os.path.exists(prefix.unix(shortcut)):
            os.remove(prefix.unix(shortcut))
        try:
            os.rmdir(prefix.unix(local + r"\Programs"))
        except OSError:
            pass

    with open(installer, "rb") as built:
        # NSIS writes the manifest as it is; no elevation is asked for.
        manifest = built.read()
    expect(b'requestedExecutionLevel level="asInvoker"' in manifest,
           "the installer's manifest to ask for no administrator rights (asInvoker)", "another level")
    # And so does an uninstaller's copy an earlier run left, as a restart would.
    restart_deletions(prefix)
    files_before, registry_before = tree(prefix.drive), mentions(prefix.registry())
    menus_before = menu_files(s)

    started = time.monotonic()
    run(s, "installer", [installer, "/S"])
    print(f"installed in {time.monotonic() - started:.1f} s")
    added = tree(prefix.drive) - files_before
    wanted = {os.path.relpath(prefix.unix(p), prefix.drive) for p in (exe, uninstaller, shortcut)}
    expect(wanted <= added, f"the program, its uninstaller and the Start-menu shortcut in {sorted(wanted)}",
           sorted(added))
    expect(all(p.startswith("users" + os.sep) for p in added), "nothing written outside the user's folders",
           sorted(p for p in added if not p.startswith("users" + os.sep)))
    with open(program, "rb") as built, open(prefix.unix(exe), "rb") as installed:
        expect(built.read() == installed.read(), "the installed program to be the one built", "another file")

    link = s.probe.ask("link", shortcut)
    expect((link["target"].lower(), link["icon"].lower(), link["index"]) == (exe.lower(), exe.lower(), 0),
           f"the shortcut to start {exe} with its icon", link)
    record = s.probe.ask("version", exe)["version"]
    expect(record == version, f"the program's version record to say {version}", record)

    values = prefix.values(KEY)
    expect(values is not None, f"the uninstall entry {KEY}", "none")
    size_kib = sum(os.path.getsize(os.path.join(prefix.unix(folder), f))
                   for f in os.listdir(prefix.unix(folder))) / 1024
    wanted_values = {"DisplayName": "Verolune", "DisplayVersion": version, "Publisher": "Verolune team",
                     "DisplayIcon": exe + ",0", "InstallLocation": folder, "UninstallString": f'"{uninstaller}"',
                     "QuietUninstallString": f'"{uninstaller}" /S', "NoModify": 1, "NoRepair": 1}
    seen = {name: values.get(name) for name in wanted_values}
    expect(seen == wanted_values, "the uninstall entry's values", seen)
    expect(abs(values.get("EstimatedSize", 0) - size_kib) <= 4, f"EstimatedSize about {size_kib:.0f} KiB",
           values.get("EstimatedSize"))

    # The installed program, started where it went, shows its notice.
    events = s.watch("show", NOTICE.caption, lambda: s.start_program(prefix.unix(exe)), timeout=30)
    expect([k for k, *_ in events] == ["show"], "the notice first", events)
    notice = s.window(NOTICE.caption)
    s.hold_program(notice)
    text = notice.child("VeroluneMessageText", id=0xFFFF)["text"]
    expect(text == NOTICE.fill(), f"the notice to say {NOTICE.fill()!r}", text)
    s.screenshot("installed-notice", notice)
    s.activate(notice)
    s.watch("show", TEST_WINDOW, lambda: s.xdotool("key", "Escape"))
    s.x.delete(s.window(TEST_WINDOW)["xid"])
    s.await_exit_zero("the installed program's test window was closed")

    # What Windows runs to uninstall quietly. The uninstaller runs a copy
    # of itself from the temporary folder, so that it can delete itself,
    # and ends at once; the copy is waited for.
    quiet = values["QuietUninstallString"]
    command = re.match(r'^"([^"]+)"\s*(.*)$', quiet)
    expect(command, "a quoted program in QuietUninstallString", quiet)
    started = time.monotonic()
    run(s, "uninstaller", [command.group(1), *command.group(2).split()])
    s.wait_for("the uninstaller's copy to finish", lambda: not uninstalling(s, [folder, temp]), 60)
    print(f"uninstalled in {time.monotonic() - started:.1f} s")

    expect(prefix.values(KEY) is None, f"no uninstall entry {KEY} left", prefix.values(KEY))
    left = mentions(prefix.registry()) - registry_before
    expect(not left, "no key or value of the user's registry naming the program", sorted(left))
    files_after = tree(prefix.drive)
    # Only the uninstaller's own copy stays, in a folder of the temporary
    # one, which Windows was asked to delete at its next start.
    gone = sorted(files_before - files_after)
    expect(not gone, "every file there before the installer ran still there", gone)
    later = restart_deletions(prefix)
    temp_rel = os.path.relpath(prefix.unix(temp), prefix.drive)
    expect(later and all(re.fullmatch(re.escape(temp_rel + os.sep) + r"~nsu\w*\.tmp(" + re.escape(os.sep) +
                                      r"Un\.exe)?", p) for p in later),
           f"only the uninstaller's copy in {temp} to be deleted at the next start", later)
    left = sorted(files_after - files_before - set(later))
    expect(not left, "nothing else left", left)
    expect(tree(prefix.drive) == files_before - set(later), "every file as before once that copy is deleted",
           sorted(tree(prefix.drive) ^ (files_before - set(later))))
    print(f"nothing left but the uninstaller's copy, {later}, which goes at the next start")
    # Nor anything outside the prefix: Wine's menu builder writes desktop
    # entries, menus and icons for a Start-menu shortcut into the home.
    outside = sorted(menu_files(s) - menus_before)
    expect(not outside, "no menu entry, menu or icon written into the home, outside the prefix", outside)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--prefix")
    args = parser.parse_args()

    def run():
        with harness.Session("installer", args.program, args.probe, args.shots, args.prefix) as session:
            check(session, os.path.abspath(args.installer), os.path.abspath(args.program), args.version)

    return harness.xsession.run_check("the installer test", LIMIT, run)


if __name__ == "__main__":
    sys.exit(main())
