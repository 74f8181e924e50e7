#!/bin/sh
# The Windows program is one 32-bit GUI .exe that needs only DLLs every
# Windows has: libgcc, libstdc++ and winpthread are linked in.
#   check-windows-exe.sh PROGRAM.exe
set -eu

EXE=$1
OBJDUMP=${OBJDUMP:-i686-w64-mingw32-objdump}
fail() { echo "check-windows-exe: FAIL: $*" >&2; exit 1; }

command -v "$OBJDUMP" >/dev/null 2>&1 || fail "$OBJDUMP not found (apt-get install binutils-mingw-w64-i686)"
[ -f "$EXE" ] || fail "$EXE is missing"
headers=$("$OBJDUMP" -p "$EXE") || fail "$OBJDUMP cannot read $EXE"

errors=0
bad() { echo "check-windows-exe: FAIL: $*" >&2; errors=$((errors + 1)); }

echo "$headers" | grep -q '^Magic[[:space:]]*010b' || bad "not a 32-bit (PE32) program"
echo "$headers" | grep -q '^Subsystem[[:space:]]*00000002' || bad "not a Windows GUI program"

# What the system itself provides, on every Windows the program runs on:
# Uniscribe, input methods and accessibility among them.
allowed="KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll ADVAPI32.dll SHELL32.dll COMCTL32.dll COMDLG32.dll ole32.dll
    OLEAUT32.dll USP10.dll OLEACC.dll IMM32.dll"
dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
[ -n "$dlls" ] || bad "no import table found"
for dll in $dlls; do
    known=no
    for ok in $allowed; do
        [ "$(echo "$dll" | tr '[:upper:]' '[:lower:]')" = "$(echo "$ok" | tr '[:upper:]' '[:lower:]')" ] && known=yes
    done
    [ "$known" = yes ] || bad "imports $dll, which Windows does not provide"
done

# Uniscribe from usp10: gdi32 exports it only from Windows 10 on (Wine's
# does too), so a program linking it from there cannot start on Windows 7.
from_gdi=$(echo "$headers" | awk '/DLL Name:/ { dll = tolower($3) } dll == "gdi32.dll" && $NF ~ /^Script/ { print $NF }')
[ -z "$from_gdi" ] || bad "takes Uniscribe from GDI32.dll, which Windows 7 lacks: $(echo $from_gdi) (link usp10 before gdi32)"

[ "$errors" -eq 0 ] || fail "$errors problem(s) in $EXE"
echo "check-windows-exe: OK ($EXE: PE32 GUI, imports $(echo $dlls))"
