#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix, headless:
#
#   wine.sh PREFIX --make-prefix    makes the prefix unless it is there
#   wine.sh PREFIX PROGRAM.exe ARGS runs the program in it
#
# No X server is needed for console programs: DISPLAY is cleared so that
# Wine never opens a window, and the .NET and HTML engines are turned off
# so that making the prefix asks nothing. File names go between Windows
# and Linux as UTF-8 (C.UTF-8), whatever the caller's locale.
set -euo pipefail

prefix=${1:?usage: $0 PREFIX --make-prefix | PROGRAM.exe [ARGS...]}
shift

# Debian 12 keeps the 64-bit loader out of PATH; elsewhere it is wine64
# or (WoW64 builds) plain wine.
pick() {
  local p
  for p in "$@"; do
    if command -v "$p" >/dev/null 2>&1; then command -v "$p"; return; fi
    if [ -x "$p" ]; then echo "$p"; return; fi
  done
  return 1
}
wine=$(pick wine64 /usr/lib/wine/wine64 wine) || { echo "wine.sh: no wine64: scripts/install-deps.sh test" >&2; exit 1; }
wineserver=$(pick wineserver /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver) || wineserver=

unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
export WINELOADER=$wine

if [ "${1:-}" = "--make-prefix" ]; then
  if [ -f "$prefix/system.reg" ]; then
    echo "prefix ready: $prefix"
    exit 0
  fi
  # Made aside and moved in whole, so that a prefix cut short by a
  # timeout is never taken for a ready one.
  rm -rf "$prefix.new"
  mkdir -p "$prefix.new"
  start=$(date +%s)
  WINEPREFIX=$prefix.new "$wine" wineboot -i
  if [ -n "$wineserver" ]; then WINEPREFIX=$prefix.new "$wineserver" -w; fi
  rm -rf "$prefix"
  mv "$prefix.new" "$prefix"
  echo "prefix made in $(($(date +%s) - start)) s: $prefix"
  exit 0
fi

[ -f "$prefix/system.reg" ] || { echo "wine.sh: no prefix at $prefix (wine.sh PREFIX --make-prefix)" >&2; exit 1; }
export WINEPREFIX=$prefix
exec "$wine" "$@"
