#!/bin/sh
# Hostile or unusual environments end the program with a clear message on
# standard error and a non-zero exit code, never with a crash.
#   check-environments.sh PROGRAM SCRATCH_DIR
set -u
program=$1
scratch=$2
mkdir -p "$scratch"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect NAME STATUS LOG PATTERN: an exit code from 1 to 125 (not a signal)
# and the pattern on standard error.
expect() {
    name=$1 status=$2 log=$3 pattern=$4
    if [ "$status" -eq 0 ] || [ "$status" -gt 125 ]; then
        fail "$name: exit status $status; wanted a plain failure"
    elif ! grep -q "$pattern" "$log"; then
        fail "$name: standard error lacks \"$pattern\":"
        cat "$log" >&2
    else
        echo "ok: $name (exit $status)"
    fi
}

# No display at all.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$program" >"$scratch/none.log" 2>&1 || status=$?
expect "no display" "$status" "$scratch/none.log" "verolune: no window can be opened: no display could be reached (DISPLAY=not set)"

# A display that is not there.
status=0
env -u QT_QPA_PLATFORM DISPLAY=:239 timeout 60 "$program" >"$scratch/absent.log" 2>&1 || status=$?
expect "absent display" "$status" "$scratch/absent.log" "no display could be reached (DISPLAY=:239)"

# A stand-in font that is missing: only DejaVu is visible to fontconfig.
cat >"$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$scratch/fontcache</cachedir></fontconfig>
CONF
status=0
FONTCONFIG_FILE="$scratch/fonts.conf" QT_QPA_PLATFORM=offscreen timeout 60 "$program" >"$scratch/font.log" 2>&1 ||
    status=$?
expect "missing font" "$status" "$scratch/font.log" 'verolune: neither the font "MS Sans Serif" nor "Liberation Sans"'

# The display goes away while the start-up notice, then the test window, is up.
for stage in notice window; do
    exec 3>"$scratch/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    display=""
    for _ in $(seq 100); do
        display=$(cat "$scratch/displayfd" 2>/dev/null)
        [ -n "$display" ] && break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        fail "display gone ($stage): Xvfb did not start"
        kill "$xvfb" 2>/dev/null
        continue
    fi
    export DISPLAY=":$display"
    env -u QT_QPA_PLATFORM "$program" >"$scratch/gone.log" 2>&1 &
    pid=$!
    timeout 30 xdotool search --sync --name '^Information$' >/dev/null 2>&1 || fail "display gone ($stage): no notice"
    if [ "$stage" = window ]; then
        xdotool search --name '^Information$' windowfocus --sync key Return >/dev/null 2>&1
        timeout 30 xdotool search --sync --name '^Verolune!$' >/dev/null 2>&1 || fail "display gone: no test window"
    fi
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
    # Bounded wait for the program to notice.
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "display gone ($stage): still running"
        kill -9 "$pid"
    fi
    status=0
    wait "$pid" || status=$?
    expect "display gone ($stage)" "$status" "$scratch/gone.log" "verolune: the connection to the display was lost"
    unset DISPLAY
done

if [ "$failures" -ne 0 ]; then
    echo "$failures environment check(s) failed" >&2
    exit 1
fi
echo "all environment checks passed"
