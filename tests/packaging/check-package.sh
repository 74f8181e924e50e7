#!/bin/sh
# Builds the Debian package from a configured build tree and checks what a
# user would get by installing it.
# Usage: check-package.sh [BUILD_DIR]   (default: build/ in the source tree)
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" 2>/dev/null && pwd) ||
    { echo "check-package: FAIL: build dir '${1:-$ROOT/build}' not found" >&2; exit 1; }
APP_ID=org.example.Verolune
DESKTOP="$ROOT/packaging/$APP_ID.desktop"
METAINFO="$ROOT/packaging/$APP_ID.metainfo.xml"
OUT="$BUILD/pkg-out"
PKGROOT="$BUILD/pkgroot"

fail() { echo "check-package: FAIL: $*" >&2; exit 1; }
step() { echo "check-package: $*"; }
need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 not found (apt-get install $2)"
}

need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need lintian lintian

[ -f "$BUILD/CPackConfig.cmake" ] ||
    fail "$BUILD has no CPackConfig.cmake: configure it with cmake/Install.cmake included"

step "desktop-file-validate $DESKTOP"
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate rejects $DESKTOP"

step "appstreamcli validate --no-net $METAINFO"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli rejects $METAINFO"

step "building and packaging in $BUILD"
cmake --build "$BUILD" || fail "the build failed"
rm -rf "$OUT"
(cd "$BUILD" && cpack --config CPackConfig.cmake -B "$OUT") || fail "cpack failed"

set -- "$OUT"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected exactly one .deb in $OUT, found: $*"
DEB=$1
step "package: $DEB"
dpkg-deb --info "$DEB" || fail "dpkg-deb cannot read $DEB"

errors=0
bad() { echo "check-package: FAIL: $*" >&2; errors=$((errors + 1)); }
field() { dpkg-deb --field "$DEB" "$1"; }

[ "$(field Package)" = verolune ] || bad "Package is '$(field Package)', expected verolune"
[ "$(field Section)" = games ] || bad "Section is '$(field Section)', expected games"
expected_name="verolune_$(field Version)_$(field Architecture).deb"
[ "$(basename "$DEB")" = "$expected_name" ] ||
    bad "file is named $(basename "$DEB"), expected $expected_name"

# Depends: Qt found by dpkg-shlibdeps, plus the fonts the program draws with.
depends=$(field Depends)
for dep in libqt6widgets6 fonts-liberation fonts-dejavu-core fonts-blankenburg; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$dep\( \|\$\)" ||
        bad "Depends lacks $dep: $depends"
done
recommends=$(field Recommends)
echo "$recommends" | tr ',' '\n' | grep -q '^ *qt6-wayland\( \|$\)' || bad "Recommends lacks qt6-wayland: $recommends"

contents=$(dpkg-deb --contents "$DEB") || fail "dpkg-deb cannot list $DEB"
echo "$contents"
paths=$(echo "$contents" | awk '{print $6}')
for f in usr/bin/verolune \
         "usr/share/applications/$APP_ID.desktop" \
         "usr/share/metainfo/$APP_ID.metainfo.xml" \
         usr/share/icons/hicolor/32x32/apps/verolune.png \
         usr/share/doc/verolune/copyright; do
    echo "$paths" | grep -qx "\./$f" || bad "package lacks /$f"
done
# A stray absolute DESTINATION or /usr/local prefix would land here.
stray=$(echo "$paths" | grep -v '^\./usr/' | grep -vx '\./' || true)
[ -z "$stray" ] || bad "files outside /usr: $stray"
if echo "$paths" | grep -q '^\./usr/local/'; then bad "files under /usr/local"; fi

step "lintian (errors fail, warnings are only shown)"
# Lintian grumbles when run as root; that note is not about the package.
lint_rc=0
lint=$(lintian --fail-on error --display-info "$DEB" 2>&1) || lint_rc=$?
echo "$lint" | grep -v 'running with root privileges' || true
[ "$lint_rc" -eq 0 ] || bad "lintian reports errors or could not run (exit $lint_rc)"

step "extracting into $PKGROOT"
rm -rf "$PKGROOT"
dpkg-deb -x "$DEB" "$PKGROOT" || fail "dpkg-deb -x failed"
PROGRAM="$PKGROOT/usr/bin/verolune"
if [ ! -f "$PROGRAM" ] || [ ! -x "$PROGRAM" ]; then
    bad "$PROGRAM is missing or not executable"
elif [ "$(head -c 4 "$PROGRAM" | od -An -c | tr -d ' ')" != '177ELF' ]; then
    bad "$PROGRAM is not an ELF executable"
fi

# The installed desktop entry must point at what the package installs.
installed_desktop="$PKGROOT/usr/share/applications/$APP_ID.desktop"
if [ -f "$installed_desktop" ]; then
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$installed_desktop")
    [ -x "$PKGROOT/usr/bin/$exec_cmd" ] ||
        bad "desktop Exec=$exec_cmd is not a program in /usr/bin"
    icon=$(sed -n 's/^Icon=//p' "$installed_desktop")
    set -- "$PKGROOT"/usr/share/icons/hicolor/*/apps/"$icon".png
    [ -f "$1" ] || bad "desktop Icon=$icon has no PNG in the hicolor theme"
fi

# Metainfo and desktop file must agree once installed (launchable, id).
appstreamcli validate-tree --no-net "$PKGROOT" ||
    bad "appstreamcli validate-tree rejects the installed files"

# The installed program starts and waits at its start-up notice; still
# running after a few seconds means it found its libraries, fonts and layouts.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$PROGRAM" >"$OUT/run.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || bad "the installed program exited with $status: $(cat "$OUT/run.log")"

[ "$errors" -eq 0 ] || fail "$errors problem(s) with $DEB"
echo "check-package: OK ($DEB)"
