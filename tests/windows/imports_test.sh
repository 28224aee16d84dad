#!/usr/bin/env bash
# Checks that each Windows program imports only DLLs that every Windows
# has: a libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll among
# them means a runtime was linked dynamically, and the program would not
# start on a machine without MinGW.
#
# usage: imports_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail

objdump=$1
shift
status=0
for exe in "$@"; do
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "$(basename "$exe"): $(echo $dlls)"
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | user32.dll | advapi32.dll | shell32.dll | ntdll.dll | msvcrt.dll | \
      ucrtbase.dll | api-ms-win-*.dll | bcrypt.dll | ws2_32.dll) ;;
      *) echo "FAIL: $(basename "$exe") imports $dll, which Windows does not have" >&2; status=1 ;;
    esac
  done <<< "$dlls"
done
exit $status
