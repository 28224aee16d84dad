#!/usr/bin/env bash
# The Windows programs under Wine against the Linux build, case by case:
# the same arguments (or keys) in a folder holding the same files give
# the same exit status, the same files byte for byte (every file in the
# folder afterwards, made, kept or left alone), and the same standard
# output and error, but for the line ends (Windows programs print CR LF).
#
# usage: parity_test.sh PREFIX WINDOWS_APPS LINUX_APPS WORKDIR
#   WINDOWS_APPS  the folder of kelimora.exe and kelimora-2.1a.exe
#   LINUX_APPS    the folder of the Linux build's kelimora and kelimora-2.1a
set -uo pipefail

prefix=$1 win_apps=$2 linux_apps=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
wine=$here/wine.sh
for p in kelimora kelimora-2.1a; do
  [ -x "$linux_apps/$p" ] || { echo "no Linux program $linux_apps/$p: build it first (make build)" >&2; exit 1; }
  [ -f "$win_apps/$p.exe" ] || { echo "no Windows program $win_apps/$p.exe (make windows)" >&2; exit 1; }
done
# The HTML pages carry the date of the run: the same one on both sides.
export SOURCE_DATE_EPOCH=1700000000

rm -rf "$work"
mkdir -p "$work/fixture"
fixture=$work/fixture
# Every case starts from these files.
cp "$source_dir/examples/ornek.txt" "$source_dir/examples/ornek-utf8.txt" "$fixture/"
cp "$source_dir/examples/ornek.txt" "$fixture/şiir.txt"
cp "$source_dir/examples/ornek-utf8.txt" "$fixture/Öykü ve şiir.txt"
mkdir "$fixture/alt" "$fixture/klasor.txt" "$fixture/blokDizin.txt"
cp "$source_dir/examples/ornek.txt" "$fixture/alt/metin.txt"
cp "$source_dir/examples/ornek.txt" "$fixture/blok.txt"
: > "$fixture/bos.txt"
# An index made earlier, which a run replaces.
printf 'eski dizin\r\n' > "$fixture/metinDizin.txt"
cp "$source_dir/examples/ornek.txt" "$fixture/metin.txt"

# name | program | arguments (shell words), or keys: printf's format of
# the keys typed (standard input a pipe) | what of standard error must match:
# all, or status (the lines without the system's reason after the last
# ": ", which is the C library's own wording on each system) | the
# Windows program's arguments, where they are written otherwise there
cases=(
  "Windows-1254 text|kelimora|ornek|all"
  "with counts|kelimora|-c ornek|all"
  "UTF-8 text|kelimora|ornek-utf8|all"
  "UTF-8 text when told|kelimora|--encoding=utf-8 ornek-utf8|all"
  "HTML|kelimora|--html -q ornek|all"
  "HTML of a UTF-8 text|kelimora|--html ornek-utf8.txt|all"
  "marks suggested|kelimora|--suggest ornek|all"
  "earlier edition|kelimora-2.1a|ornek|all"
  "earlier edition, UTF-8 text|kelimora-2.1a|ornek-utf8|all"
  "earlier edition, HTML|kelimora-2.1a|--html ornek|all"
  "a Turkish name|kelimora|şiir|all"
  "a Turkish name with blanks|kelimora|-q 'Öykü ve şiir'|all"
  "a folder part|kelimora|alt/metin|all"
  "a folder part with Windows' separator|kelimora|alt/metin|all|'alt\\metin'"
  "an earlier index replaced|kelimora|-c -q metin|all"
  "no such file|kelimora|yok|all"
  "a folder for a text|kelimora|klasor|all"
  "no word|kelimora-2.1a|bos|all"
  "an output that cannot be written|kelimora|blok|status"
  "keys: with counts|kelimora|keys:metin\\reX|all"
  "keys: without counts|kelimora|keys:ornek\\rhX|all"
  "keys: earlier edition|kelimora-2.1a|keys:ornek-utf8\\rX|all"
)

failures=0
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }

# Runs one side in its folder: status, out and err beside the folder.
run_side() {
  local side=$1 program=$2 args=$3
  local dir=$work/$n/$side
  cp -r "$fixture" "$dir"
  local command=("$linux_apps/$program")
  [ "$side" = win ] && command=("$wine" "$prefix" "$win_apps/$program.exe")
  local status
  if [[ $args == keys:* ]]; then
    # shellcheck disable=SC2059
    (cd "$dir" && printf "${args#keys:}" | timeout 60 "${command[@]}" > "../$side.out" 2> "../$side.err")
    status=$?
  else
    eval "local words=($args)"
    (cd "$dir" && timeout 60 "${command[@]}" "${words[@]}" < /dev/null > "../$side.out" 2> "../$side.err")
    status=$?
  fi
  echo "$status" > "$work/$n/$side.status"
}

n=0
for row in "${cases[@]}"; do
  n=$((n + 1))
  IFS='|' read -r case_name program args match win_args <<< "$row"
  mkdir -p "$work/$n"
  run_side lin "$program" "$args"
  run_side win "$program" "${win_args:-$args}"
  lin_status=$(cat "$work/$n/lin.status") win_status=$(cat "$work/$n/win.status")
  [ "$lin_status" = "$win_status" ] || fail "exit status $win_status, on Linux $lin_status"
  if ! diff -r "$work/$n/lin" "$work/$n/win" > "$work/$n/files.diff" 2>&1; then
    fail "the files differ: $(head -c 600 "$work/$n/files.diff")"
  fi
  for stream in out err; do
    lin=$(cat "$work/$n/lin.$stream") win=$(tr -d '\r' < "$work/$n/win.$stream")
    if [ "$stream" = err ] && [ "$match" = status ]; then
      lin=$(sed 's/: [^:]*$//' <<< "$lin") win=$(sed 's/: [^:]*$//' <<< "$win")
    fi
    [ "$lin" = "$win" ] || fail "standard $stream differs:"$'\n'"--- Linux"$'\n'"$lin"$'\n'"--- Windows"$'\n'"$win"
  done
  echo "$n. $case_name: status $win_status"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failures (folders kept in $work)" >&2
  exit 1
fi
echo "Windows under Wine gives the Linux build's files: ${#cases[@]} cases"
