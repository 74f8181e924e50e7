#!/bin/sh
# With no display to open windows on, the Windows program under Wine ends
# with a message and exit code 1, not a crash.
#   check-no-display.sh PROGRAM.exe
set -eu
EXE=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 wine "$EXE" >"$out" 2>&1 || status=$?
cat "$out"
[ "$status" -eq 1 ] || { echo "check-no-display: FAIL: exit code $status, expected 1" >&2; exit 1; }
grep -q '^verolune: no window can be opened' "$out" ||
    { echo "check-no-display: FAIL: no message saying why" >&2; exit 1; }
echo "check-no-display: OK"
