#!/usr/bin/env bash
# Installs, from Debian's packages, what the machine lacks for one purpose:
#
#   install-deps.sh build   what the programs need: CMake, make, a C++
#                           compiler and the Unicode library
#   install-deps.sh test    that, and the test tools: GoogleTest, tmux,
#                           clang with its sanitizer and fuzzer runtime,
#                           Chromium with poppler's PDF tools, and the
#                           peers of the benchmark
#
# Names are Debian's release-independent ones (no version in them). When
# everything is there it calls no package installer and needs no sudo.
# On a machine without apt it only says what is missing.
set -euo pipefail

build=(
  cmake make g++            # the build
  libutf8proc-dev           # decoding and normalising UTF-8 texts
)
test=(
  libgtest-dev              # unit tests
  tmux                      # end-to-end tests in a real terminal
  clang libclang-rt-dev     # fuzzing (libFuzzer) with its sanitizer runtime
  chromium fonts-dejavu-core  # the HTML index in a real browser
  poppler-utils             # pdfinfo, pdftotext: the HTML index printed to PDF
  coreutils                 # peers of the benchmark: sort, tr, uniq, wc
)

case "${1:-build}" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "No apt here: make sure these (or their equivalents) are installed: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Not root and no sudo: install these first: ${missing[*]}" >&2
    exit 1
  fi
  SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
