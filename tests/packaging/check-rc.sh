#!/bin/sh
# Builds the Windows resource script with MinGW windres and reads the result
# back, so that a broken icon or version block shows up without a Windows
# machine.  Usage: check-rc.sh [BUILD_DIR [VERSION]]   (default: build/ in the
# source tree, 1.0.0.0).  The script is app/verolune.rc.in as CMake configures
# it into BUILD_DIR/app, with the project's version.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-"$ROOT/build"}
RC="$BUILD/app/verolune.rc"
VERSION=${2:-1.0.0.0}
# The windres of the toolchain the program is built with, else the other.
if [ -z "${WINDRES:-}" ]; then
    WINDRES=x86_64-w64-mingw32-windres
    command -v i686-w64-mingw32-windres >/dev/null 2>&1 && WINDRES=i686-w64-mingw32-windres
fi

fail() { echo "check-rc: FAIL: $*" >&2; exit 1; }

command -v "$WINDRES" >/dev/null 2>&1 ||
    fail "$WINDRES not found (apt-get install binutils-mingw-w64-i686)"
[ -f "$RC" ] || fail "$RC is missing (configure $BUILD with CMake first)"

# windres needs a C preprocessor. With the MinGW compiler beside it, windres
# finds that one itself and runs it with -E; handed the compiler through
# --preprocessor it would run it without -E, which links instead. Without it,
# the host's cpp does the job: the script includes no Windows header.
PPARG=""
if ! command -v "${WINDRES%windres}gcc" >/dev/null 2>&1; then
    command -v cpp >/dev/null 2>&1 || fail "no C preprocessor found (neither ${WINDRES%windres}gcc nor cpp)"
    PPARG=--preprocessor=cpp
fi

mkdir -p "$BUILD"
TMP=$(mktemp -d "$BUILD/check-rc.XXXXXX")
trap 'rm -rf "$TMP"' EXIT INT TERM

# Run from elsewhere: the icon's path must not depend on where windres runs.
cd "$TMP"
"$WINDRES" $PPARG -i "$RC" -O res -o verolune.res ||
    fail "windres could not compile $RC to .res"
"$WINDRES" $PPARG -i "$RC" -O coff -o verolune.o ||
    fail "windres could not compile $RC to an object file"
"$WINDRES" -i verolune.res -O rc -o decompiled.rc ||
    fail "windres could not read back verolune.res"

errors=0
bad() { echo "check-rc: FAIL: $*" >&2; errors=$((errors + 1)); }

# The version resource must have the numeric id 1 or Windows ignores it.
grep -q '^1 VERSIONINFO' decompiled.rc ||
    bad "no VERSIONINFO resource with id 1"

expected=$(echo "$VERSION" | sed 's/\./, /g')
for field in FILEVERSION PRODUCTVERSION; do
    got=$(sed -n "s/^ *$field *//p" decompiled.rc)
    [ "$got" = "$expected" ] || bad "$field is '$got', expected '$expected'"
done

got=$(sed -n 's/^ *FILETYPE *//p' decompiled.rc)
[ "$got" = "0x1" ] || bad "FILETYPE is '$got', expected 0x1 (application)"

grep -qi 'BLOCK "0C0C04E4"' decompiled.rc ||
    bad "no StringFileInfo block \"0C0C04E4\" (French (Canada), code page 1252)"

got=$(sed -n 's/^ *VALUE "Translation", *//p' decompiled.rc)
[ "$got" = "0xc0c, 1252" ] ||
    bad "Translation is '$got', expected '0xc0c, 1252'"

# Descriptive strings: all the usual keys, each with an empty value.
for key in CompanyName FileDescription FileVersion InternalName \
           LegalCopyright OriginalFilename ProductName ProductVersion; do
    line=$(grep "VALUE \"$key\"," decompiled.rc || true)
    [ -n "$line" ] || { bad "string \"$key\" is missing"; continue; }
    echo "$line" | grep -q "VALUE \"$key\", \"\"\$" ||
        bad "string \"$key\" should be empty: $line"
done
nonempty=$(grep 'VALUE "' decompiled.rc | grep -v 'VALUE "Translation"' |
           grep -v ', ""$' || true)
[ -z "$nonempty" ] || bad "non-empty string values: $nonempty"

# Icon: group MAINICON with a single 32x32 image of at most 16 colours.
# windres prints width, height, colour count as octal escapes.
grep -q '^"MAINICON" 14 ' decompiled.rc || bad "no MAINICON group icon"
entries=$(grep -c 'Element no' decompiled.rc || true)
[ "$entries" = 1 ] || bad "MAINICON has $entries images, expected 1"
entry=$(sed -n 's/^ *"\\\([0-7]*\)\\\([0-7]*\)\\\([0-7]*\)\\[0-7]*", *1, *\([0-9]*\),.*Element no 1.*/\1 \2 \3 \4/p' \
        decompiled.rc)
# shellcheck disable=SC2086 # split the four numbers on purpose
set -- $entry
if [ $# -ne 4 ]; then
    bad "cannot read the MAINICON image entry"
else
    w=$((0$1)); h=$((0$2)); colours=$((0$3)); bits=$4
    [ "$w" = 32 ] && [ "$h" = 32 ] || bad "icon is ${w}x${h}, expected 32x32"
    [ "$bits" -le 4 ] && [ "$colours" -ge 1 ] && [ "$colours" -le 16 ] ||
        bad "icon has $bits bits/pixel, $colours colours; expected at most 16"
fi
grep -q '^1 3 /\* RT_ICON \*/' decompiled.rc || bad "no RT_ICON image data"

[ "$errors" -eq 0 ] || fail "$errors problem(s) in $RC"
echo "check-rc: OK ($RC: version $VERSION, fr-CA/1252, 32x32 icon)"
