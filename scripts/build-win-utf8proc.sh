#!/usr/bin/env bash
# Builds utf8proc for Windows as a static library, from Debian's source
# package: Debian has no MinGW build of it. Everything stays in DEPS
# (a folder of the Windows build, never the repository):
#
#   DEPS/src      the unpacked source package (apt-get source)
#   DEPS/obj      its CMake build, with cmake/mingw-w64.cmake
#   DEPS/prefix   include/utf8proc.h and lib/libutf8proc.a
#
# The source lines (deb-src) that apt-get source needs are enabled by
# `scripts/install-deps.sh windows`. A built library is kept: delete
# DEPS to build it afresh.
#
# usage: build-win-utf8proc.sh DEPS
set -euo pipefail

deps=${1:?usage: $0 DEPS}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
prefix=$deps/prefix

if [ -f "$prefix/lib/libutf8proc.a" ] && [ -f "$prefix/include/utf8proc.h" ]; then
  exit 0
fi

rm -rf "$deps/src" "$deps/obj"
mkdir -p "$deps/src"
# As root, apt hands downloads to its unprivileged user, which may not
# reach a build folder; the download is checked by its signature anyway.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
echo "== utf8proc for Windows: Debian's source package"
(cd "$deps/src" && apt-get source -qq "${sandbox[@]}" utf8proc) || {
  echo "apt-get source utf8proc failed: are the deb-src lines enabled? (scripts/install-deps.sh windows)" >&2
  exit 1
}
src=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name 'utf8proc-*' | head -n1)
[ -n "$src" ] || { echo "no utf8proc source folder in $deps/src" >&2; exit 1; }

echo "== utf8proc for Windows: building $(basename "$src") (static)"
cmake -S "$src" -B "$deps/obj" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -Wno-dev > "$deps/configure.log" 2>&1 || { cat "$deps/configure.log" >&2; exit 1; }
cmake --build "$deps/obj" -j "$(nproc)" > "$deps/build.log" 2>&1 || { cat "$deps/build.log" >&2; exit 1; }
cmake --install "$deps/obj" > /dev/null
echo "== utf8proc for Windows: $prefix/lib/libutf8proc.a"
