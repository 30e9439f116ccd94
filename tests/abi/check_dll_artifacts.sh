#!/usr/bin/env bash
# Checks what the host sees of corvane.dll in its PE headers:
#  - the export table names exactly GetInfo and CreateMachine (undecorated);
#  - every imported DLL is a system DLL (the C and C++ run-times, zlib and
#    libpng are linked in statically);
#  - zlib and libpng are really inside (their version strings are).
#   check_dll_artifacts.sh OBJDUMP DLL
set -u
objdump=$1
dll=$2
status=0
headers=$(mktemp)
trap 'rm -f "$headers"' EXIT
"$objdump" -p "$dll" >"$headers" || { echo "objdump failed on $dll"; exit 1; }

exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$headers" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
echo "exports: $exports"
if [ "$exports" != "CreateMachine GetInfo " ]; then
  echo "FAIL: exports must be exactly GetInfo and CreateMachine"
  status=1
fi

allowed=" kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll advapi32.dll ole32.dll rpcrt4.dll msvcrt.dll "
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$headers" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
echo "imports: $imports"
[ -n "$imports" ] || { echo "FAIL: no import table found"; status=1; }
for name in $imports; do
  case "$allowed" in
  *" $name "*) ;;
  *) echo "FAIL: imports $name, which is not a system DLL"; status=1 ;;
  esac
done

# Version strings of the statically linked libraries.
if ! grep -aq 'inflate [0-9.]* Copyright' "$dll"; then
  echo "FAIL: zlib (inflate) is not linked in"
  status=1
fi
if ! grep -aq 'libpng version [0-9]' "$dll"; then
  echo "FAIL: libpng is not linked in"
  status=1
fi

size=$(stat -c %s "$dll")
echo "size: $size bytes"
[ $status -eq 0 ] && echo "corvane.dll artifacts: ok"
exit $status
