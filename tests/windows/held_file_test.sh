#!/usr/bin/env bash
# An output that another program holds open, sharing nothing (as an
# editor may): the run ends with status 1, tells it as a file not written
# with its reason, keeps the earlier file and leaves no temporary file;
# the other outputs are written. The probe holds the file until its
# standard input ends.
#
# usage: held_file_test.sh PREFIX PROBE.exe KELIMORA.exe WORKDIR
set -uo pipefail

prefix=$1 probe=$2 kelimora=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
wine=$here/wine.sh
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
cd "$work"
cp "$here/../../examples/ornek.txt" .
printf 'eski dizin\r\n' > ornekDizin.txt
mkfifo hold.in
"$wine" "$prefix" "$probe" --hold ornekDizin.txt < hold.in > hold.out 2>&1 &
holder=$!
exec 7> hold.in
deadline=$((SECONDS + 60))
until grep -q held hold.out 2> /dev/null; do
  if [ $SECONDS -ge $deadline ] || ! kill -0 "$holder" 2> /dev/null; then
    fail "the probe did not hold the file: $(cat hold.out)"
    break
  fi
  sleep 0.05
done

"$wine" "$prefix" "$kelimora" -q ornek > run.out 2> run.err
status=$?
exec 7>&-
wait "$holder"

[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -qF "kelimora: ornekDizin.txt: not written, the earlier file kept: open in another program" run.err ||
  fail "no such line on standard error: $(cat run.err)"
[ "$(cat ornekDizin.txt)" = $'eski dizin\r' ] || fail "the earlier index was not kept"
[ -s MBS.txt ] && [ -s EK.txt ] || fail "the other outputs were not written: $(ls)"
left=$(compgen -G ".kelimora-*")
[ -z "$left" ] || fail "temporary files left: $left"

[ "$failures" -eq 0 ] || exit 1
echo "an output held open by another program: kept, told, status 1"
