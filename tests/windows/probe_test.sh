#!/usr/bin/env bash
# Runs kelimora-win-probe under Wine in a fresh folder and checks what it
# prints and the file with a Turkish name that it writes; then gives it
# bytes on a pipe, the way a script would drive a Windows program.
#
# usage: probe_test.sh PREFIX PROBE.exe WORKDIR
set -euo pipefail

prefix=$1 probe=$2 work=$3
wine=$(dirname "$0")/wine.sh
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
cd "$work"

"$wine" "$prefix" "$probe" > report.txt 2> errors.txt || fail "exit status $?"
for line in "nfc: şiir" "thread: 42" "file: Öykü ve şiir.txt, 17 bytes"; do
  grep -qFx "$line"$'\r' report.txt || fail "no line \"$line\""
done
grep -qE '^utf8proc [0-9]+\.[0-9]+\.[0-9]+'$'\r''$' report.txt || fail "no utf8proc version line"
# The name Windows was given, as the Linux file system sees it, with the
# bytes written (UTF-8, CR LF).
if [ -f "Öykü ve şiir.txt" ]; then
  printf 'Öykü ve şiir\r\n' | cmp -s - "Öykü ve şiir.txt" || fail "the file's content differs"
else
  fail "no file \"Öykü ve şiir.txt\": $(ls)"
fi

printf 'E\nşiir\n' | "$wine" "$prefix" "$probe" --console > piped.txt 2>> errors.txt || fail "piped run: exit status $?"
for line in "stdin: pipe" "stdout: file"; do
  grep -qFx "$line"$'\r' piped.txt || fail "piped run: no line \"$line\""
done
grep -qF "read 8 bytes: E" piped.txt || fail "piped run: the bytes did not come through"

if [ "$failures" -gt 0 ]; then
  echo "--- report.txt"; cat report.txt; echo "--- piped.txt"; cat piped.txt; echo "--- stderr"; cat errors.txt
  exit 1
fi
echo "probe under Wine: all checks passed"
