#!/bin/sh
# On a minimal Debian 12 with only git and make added, the README's run
# command installs what it needs, builds, and shows the start-up notice on an
# X server of ours; then, in the same checkout, the test command's install
# and configure steps work too, the web page's included, each in a tree of
# its own that leaves the program's with testing off.
#   check-fresh-machine.sh SOURCE_DIR WORK_DIR
# The Debian comes from the package archive apt uses here and is made in
# WORK_DIR/root, which is removed afterwards; the step logs stay in WORK_DIR.
# shellcheck disable=SC2317  # the cleanups run from traps
set -eu

if [ "${1:-}" != --inside ] && [ "$(id -u)" -ne 0 ]; then
    exec sudo -- sh "$0" "$@"
fi

say() { echo "fresh: $*"; }
fail() { echo "fresh: FAIL: $*" >&2; exit 1; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# The mount points under $root, deepest first, as this mount namespace sees
# them.
mounts_under() {
    awk -v r="$1/" 'substr($5, 1, length(r)) == r { print $5 }' /proc/self/mountinfo | sort -r
}

unmount_all() {
    for m in $(mounts_under "$1"); do
        umount -R -l "$m" 2>/dev/null || true
    done
}

# Processes living in the root: what we started there, by id.
processes_in() {
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
    done
    return 0
}

end_processes_in() {
    pids=$(processes_in "$1")
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null || true
    for _ in $(seq 50); do
        [ -n "$(processes_in "$1")" ] || return 0
        sleep 0.1
    done
    # shellcheck disable=SC2046
    kill -9 $(processes_in "$1") 2>/dev/null || true
}

# Removes the root only once nothing is mounted under it: rm -rf through a
# live bind mount would delete the host's files.
remove_root() {
    [ -e "$1" ] || return 0
    end_processes_in "$1"
    unmount_all "$1"
    if [ -n "$(mounts_under "$1")" ]; then
        echo "fresh: FAIL: still mounted, $1 is left in place: $(mounts_under "$1" | tr '\n' ' ')" >&2
        return 1
    fi
    rm -rf --one-file-system "$1"
}

# The URI of the first "deb" source for bookworm in apt's one-line and
# deb822 source files.
bookworm_archive() {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" && $3 == "bookworm" { print $2 }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '
            function flush() {
                if (f["enabled"] != "no" && (" " f["types"] " ") ~ / deb / && (" " f["suites"] " ") ~ / bookworm /) {
                    split(f["uris"], u, " ")
                    print u[1]
                }
                delete f
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { f[key] = f[key] " " $0; next }
            {
                key = tolower(substr($0, 1, index($0, ":") - 1))
                v = substr($0, index($0, ":") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", v)
                f[key] = v
            }
            END { flush() }' "$f"
    done
}

# Runs a step in the background, so that a signal is handled at once, in a
# process group of its own that the cleanup can end; its output goes to
# WORK/NAME.log and its time to WORK/times.
step() {
    name=$1
    shift
    log="$work/$name.log"
    say "$name ..."
    t=$(now)
    setsid "$@" >"$log" 2>&1 &
    step_pid=$!
    status=0
    wait "$step_pid" || status=$?
    step_pid=""
    took=$(since "$t")
    echo "$name $took" >>"$work/times"
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log" >&2
        fail "$name exited with $status after $took s (log: $log)"
    fi
    say "$name: $took s"
}


# ---------------------------------------------------------------------------
# Inside a private mount namespace: the root's mounts and our X socket are
# never seen by the host, whatever happens to this script.
if [ "${1:-}" = --inside ]; then
    src=$2 work=$3 archive=$4 head=$5
    root="$work/root"
    step_pid="" xvfb="" program=""
    # What runs in the root sees none of our variables. (Split on purpose.)
    in_root="chroot $root /usr/bin/env -i HOME=/root LANG=C.UTF-8"
    in_root="$in_root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
    in_root="$in_root${http_proxy:+ http_proxy=$http_proxy}"

    inner_cleanup() {
        status=$?
        for group in $step_pid $program; do
            kill -TERM -- "-$group" 2>/dev/null || true
        done
        if [ -n "$xvfb" ]; then
            kill "$xvfb" 2>/dev/null || true
            wait "$xvfb" 2>/dev/null || true
        fi
        t=$(now)
        remove_root "$root" || status=1
        echo "remove-root $(since "$t")" >>"$work/times"
        exit "$status"
    }
    trap inner_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP

    step debootstrap debootstrap --variant=minbase bookworm "$root" "$archive"

    cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    # Packages start no services in here.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"

    # shellcheck disable=SC2086
    step git-and-make $in_root sh -c 'apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git make'

    step clone sh -c "git clone -q --no-hardlinks '$src' '$root/root/verolune' &&
        git -C '$root/root/verolune' checkout -q --detach $head"

    # Our own X server, its socket directory private to this namespace so that
    # its end removes no other server's socket; the root gets that directory.
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    mkdir -p "$root/tmp/.X11-unix"
    mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
    t=$(now)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    display=""
    for _ in $(seq 100); do
        display=$(cat "$work/displayfd" 2>/dev/null || true)
        [ -n "$display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    echo "xvfb $(since "$t")" >>"$work/times"
    say "Xvfb on :$display: $(since "$t") s"
    export DISPLAY=":$display"

    # The README's run command. It waits at the notice: seeing it mapped is
    # the proof.
    say "make-run ..."
    t=$(now)
    # shellcheck disable=SC2086
    setsid $in_root DISPLAY=":$display" sh -c 'cd /root/verolune && exec make run' >"$work/make-run.log" 2>&1 &
    program=$!
    window=""
    deadline=$(($(date +%s) + 900))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        window=$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        if ! kill -0 "$program" 2>/dev/null; then
            tail -n 40 "$work/make-run.log" >&2
            fail "make run ended without showing the notice (log: $work/make-run.log)"
        fi
        sleep 0.5
    done
    took=$(since "$t")
    echo "make-run $took" >>"$work/times"
    if [ -z "$window" ]; then
        tail -n 40 "$work/make-run.log" >&2
        fail "no notice after $took s of make run (log: $work/make-run.log)"
    fi
    say "make-run: notice mapped after $took s"
    xprop -id "$window" WM_NAME _NET_WM_NAME WM_CLASS | sed 's/^/fresh:   /'
    xprop -id "$window" WM_CLASS | grep -qi '"verolune"' || fail "the window titled Information is not the program's"
    xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the notice is not viewable"

    t=$(now)
    end_processes_in "$root"
    wait "$program" 2>/dev/null || true
    program=""
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    umount -l "$root/tmp/.X11-unix"
    echo "stop $(since "$t")" >>"$work/times"
    say "program and Xvfb stopped: $(since "$t") s"

    # The test command's first steps, in the same checkout.
    # shellcheck disable=SC2086
    step install-deps-test $in_root sh -c 'cd /root/verolune && tools/install-deps test'
    # shellcheck disable=SC2086
    step configure-testing-on $in_root sh -c 'cd /root/verolune && cmake --preset test && ctest --preset test -N'
    total=$(sed -n 's/^Total Tests: //p' "$work/configure-testing-on.log")
    [ "${total:-0}" -gt 0 ] || fail "configuring with testing on registered no test"
    say "configured with testing on: $total tests registered"
    grep -qx 'BUILD_TESTING:BOOL=OFF' "$root/root/verolune/build/CMakeCache.txt" ||
        fail "configuring the tests turned testing on in the program's tree, build/"
    # The page's tree, as tools/web-tests configures it.
    # shellcheck disable=SC2086
    step configure-web $in_root sh -c 'cd /root/verolune && cmake --preset web -DBUILD_TESTING=ON && ctest --test-dir build-web -N'
    total=$(sed -n 's/^Total Tests: //p' "$work/configure-web.log")
    [ "${total:-0}" -gt 0 ] || fail "configuring the web page with testing on registered no test"
    say "configured the web page with testing on: $total tests registered"
    exit 0
fi

# ---------------------------------------------------------------------------
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR" >&2; exit 2; }
src=$(cd "$1" && pwd -P)
mkdir -p "$2"
work=$(cd "$2" && pwd -P)
root="$work/root"
case "$work" in *[[:space:]]*) fail "the work directory's path has blanks: $work" ;; esac
for tool in debootstrap unshare setpriv chroot Xvfb xdotool xprop xwininfo git wget; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool not found: tools/install-deps test installs it"
done

started=$(now)
inner=""
report() {
    status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$inner" ]; then
        kill "$inner" 2>/dev/null || true
        wait "$inner" 2>/dev/null || true
    fi
    remove_root "$root" || status=1
    say "time per step (s):"
    awk '{ printf "fresh:   %-22s %7.1f\n", $1, $2 }' "$work/times"
    say "total: $(since "$started") s"
    if [ "$status" -eq 0 ]; then say "OK"; else say "FAILED"; fi
    exit "$status"
}

remove_root "$root" || exit 1
rm -f "$work"/*.log
: >"$work/times"
trap report EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

archive=$(bookworm_archive | grep -E '^(https?|ftp|file):' | head -n 1)
[ -n "$archive" ] || fail "apt's sources name no archive for bookworm"
eval "$(apt-config shell http_proxy Acquire::http::Proxy)"
[ -z "${http_proxy:-}" ] || export http_proxy
t=$(now)
reached=0
wget -q -T 20 -t 2 -O /dev/null "$archive/dists/bookworm/Release" || reached=$?
echo "archive $(since "$t")" >>"$work/times"
[ "$reached" -eq 0 ] ||
    fail "the package archive $archive cannot be reached; this check needs it to make a fresh Debian"
say "archive $archive reachable"

head=$(git -C "$src" rev-parse HEAD)
git -C "$src" diff --quiet HEAD 2>/dev/null ||
    say "note: uncommitted changes in $src are not part of this check (it clones $head)"

# The inner part cleans up after itself even when this shell is killed.
setpriv --pdeathsig TERM unshare --mount --propagation private sh "$0" --inside "$src" "$work" "$archive" "$head" &
inner=$!
status=0
wait "$inner" || status=$?
inner=""
exit "$status"
