#!/usr/bin/env bash
# One figure beside the benchmark (bench/, Linux only): the whole batch
# run of a text by the Windows build under Wine and by the Linux build,
# each run RUNS times in a fresh folder, wall-clock seconds of each run
# and the best of them. Wine starts up each time (its prefix ready), so
# the figure includes what starting a program under Wine costs.
#
# usage: bench-windows.sh TEXT [ARGS...]
#   TEXT  the text, e.g. the benchmark's k5m (kelimora-bench --shapes
#         --only k5m --keep) or any other; ARGS are the programs'
#         arguments before its name (default -c -q)
# Environment: BUILD (build), WIN (build-win), RUNS (3).
set -euo pipefail

text=${1:?usage: $0 TEXT [ARGS...]}
shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(-c -q)
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/${BUILD:-build} win=$root/${WIN:-build-win} runs=${RUNS:-3}
linux=$build/apps/kelimora windows=$win/apps/kelimora.exe
[ -x "$linux" ] || { echo "no $linux: make build" >&2; exit 1; }
[ -f "$windows" ] || { echo "no $windows: make windows" >&2; exit 1; }
"$root/tests/windows/wine.sh" "$win/wineprefix" --make-prefix > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$text" "$work/metin.txt"
words=$(wc -w < "$work/metin.txt")

# Seconds of one run, in a folder of its own (the outputs are new each
# time, as in the benchmark's batch runs).
once() {
  rm -f "$work"/metinDizin.txt "$work"/metinSorun.txt "$work"/MBS.txt "$work"/EK.txt
  local start end
  start=$(date +%s.%N)
  (cd "$work" && "$@" "${args[@]}" metin > /dev/null)
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

measure() {
  local name=$1
  shift
  local times=() best
  for _ in $(seq 1 "$runs"); do times+=("$(once "$@")"); done
  best=$(printf '%s\n' "${times[@]}" | sort -n | head -n1)
  printf '%-22s best %6.2f s   (%s)\n' "$name" "$best" "${times[*]}"
  echo "$best" > "$work/$name.best"
}

echo "kelimora ${args[*]} on $(basename "$text"): $words words (wc -w), $runs runs each"
measure linux "$linux"
measure wine "$root/tests/windows/wine.sh" "$win/wineprefix" "$windows"
printf 'Wine / Linux: %.2f\n' "$(echo "$(cat "$work/wine.best") / $(cat "$work/linux.best")" | bc -l)"
