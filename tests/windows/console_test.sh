#!/usr/bin/env bash
# The interactive program in a console under Wine: Wine gives a program a
# console only on a terminal, so it runs in a tmux window of its own.
#
#   1. keys typed in the console (a name, the answer, a key at the end)
#      make the files the Linux build's batch run makes of the same text;
#   2. Ctrl-C while the index is being written ends the run with
#      STATUS_CONTROL_C_EXIT (0xC000013A; a Unix parent sees its low byte,
#      58), the earlier index kept, no temporary file left, and the main
#      screen back.
#
# Every wait is for something to show (a line on the screen, a file), with
# a deadline; none is a fixed pause.
#
# usage: console_test.sh PREFIX WINDOWS_APPS LINUX_APPS WORKDIR
set -uo pipefail

prefix=$1 win_apps=$2 linux_apps=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
command -v tmux > /dev/null || { echo "no tmux: scripts/install-deps.sh test" >&2; exit 1; }
socket=kelimora-wine-$$
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2> /dev/null' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Polls `test` (a shell command) every 50 ms until it holds or `seconds`
# pass; false then.
wait_until() {
  local seconds=$1 test=$2
  local deadline=$((SECONDS + seconds))
  [ -n "${KELIMORA_TRACE:-}" ] && echo "$SECONDS s: waiting for $test" >&2
  until eval "$test"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}
screen_has() { tmux_ capture-pane -p -t run | grep -qF -- "$1"; }

# Starts the program in a fresh 80x25 window in `dir`; the shell line
# after it tells its status.
# The window is checked to be there: a tmux server that fails to come up
# (seen on a loaded machine) is started again, up to three times.
start() {
  local dir=$1 program=$2 attempt
  for attempt in 1 2 3; do
    tmux_ kill-server 2> /dev/null
    tmux_ new-session -d -s run -x 80 -y 25 -c "$dir" \
      "'$here/wine.sh' '$prefix' '$win_apps/$program.exe'; echo STATUS=\$?; sleep 600"
    tmux_ has-session -t run 2> /dev/null && return 0
    echo "tmux window not there (attempt $attempt)" >&2
  done
  return 1
}
# Wine's console may leave a stray cell before the line: only its end
# counts.
status_shown() { tmux_ capture-pane -p -t run | sed -n 's/.*STATUS=\([0-9]*\)$/\1/p'; }

rm -rf "$work"
mkdir -p "$work/keys" "$work/linux" "$work/stop"

# 1. Keys in the console.
cp "$source_dir/examples/ornek.txt" "$work/keys/"
cp "$source_dir/examples/ornek.txt" "$work/linux/"
(cd "$work/linux" && "$linux_apps/kelimora" -c -q ornek) || fail "the Linux batch run failed"
start "$work/keys" kelimora || fail "no tmux window"
if ! wait_until 60 'screen_has "Giris dosyasi"'; then
  fail "no name asked for: $(tmux_ capture-pane -p -t run)"
else
  tmux_ send-keys -t run ornek Enter
  wait_until 30 'screen_has "(E/H)"' || fail "no question asked"
  tmux_ send-keys -t run e
  wait_until 60 'screen_has "herhangi bir tusa"' || fail "no end screen"
  tmux_ send-keys -t run x
  wait_until 30 '[ -n "$(status_shown)" ]' || fail "the program did not end"
  [ "$(status_shown)" = 0 ] || fail "exit status $(status_shown)"
  for f in ornekDizin.txt MBS.txt EK.txt; do
    cmp -s "$work/linux/$f" "$work/keys/$f" || fail "$f differs from the Linux build's"
  done
fi

# 2. Ctrl-C while writing: a text long enough for its index to take a
# while (the sample 2^14 times, 2,293,760 words), and an index of an
# earlier run.
cp "$source_dir/examples/ornek.txt" "$work/stop/buyuk.txt"
for _ in $(seq 1 14); do
  cat "$work/stop/buyuk.txt" "$work/stop/buyuk.txt" > "$work/stop/twice.txt"
  mv "$work/stop/twice.txt" "$work/stop/buyuk.txt"
done
printf 'eski dizin\r\n' > "$work/stop/buyukDizin.txt"
start "$work/stop" kelimora || fail "no tmux window"
if wait_until 60 'screen_has "Giris dosyasi"'; then
  tmux_ send-keys -t run buyuk Enter
  wait_until 30 'screen_has "(E/H)"' || fail "no question asked"
  tmux_ send-keys -t run h
  # The outputs are in the making once a temporary file is there.
  if wait_until 300 'compgen -G "$work/stop/.kelimora-*" > /dev/null'; then
    tmux_ send-keys -t run C-c
    wait_until 60 '[ -n "$(status_shown)" ]' || fail "Ctrl-C did not end the program"
    [ "$(status_shown)" = 58 ] || fail "exit status $(status_shown) after Ctrl-C, not 58 (0xC000013A)"
    [ "$(cat "$work/stop/buyukDizin.txt")" = $'eski dizin\r' ] || fail "the earlier index was not kept"
    left=$(compgen -G "$work/stop/.kelimora-*")
    [ -z "$left" ] || fail "temporary files left: $left"
    screen_has "Islem" && fail "the program's screen is still shown"
  else
    fail "no output was begun: $(ls -a "$work/stop")"
  fi
else
  fail "no name asked for"
fi

if [ "$failures" -gt 0 ]; then
  echo "--- screen"; tmux_ capture-pane -p -t run
  exit 1
fi
echo "the console under Wine: keys and Ctrl-C as on Linux"
