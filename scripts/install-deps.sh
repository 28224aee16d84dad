#!/usr/bin/env bash
# Installs, from Debian's packages, what the machine lacks for one purpose:
#
#   install-deps.sh build   what the programs need: CMake, make, a C++
#                           compiler and the Unicode library
#   install-deps.sh windows what the Windows build needs besides: the
#                           MinGW-w64 C++ cross compiler (posix threads),
#                           zip, and Debian's source packages (deb-src
#                           lines, dpkg-source) for the libraries Debian
#                           has no MinGW build of
#   install-deps.sh test    all of that, and the test tools: GoogleTest,
#                           tmux, clang with its sanitizer and fuzzer
#                           runtime, Chromium with poppler's PDF tools,
#                           the peers of the benchmark, and Wine to run
#                           the Windows build
#
# Names are Debian's release-independent ones (no version in them). When
# everything is there it calls no package installer and needs no sudo.
# On a machine without apt it only says what is missing.
set -euo pipefail

build=(
  cmake make g++            # the build
  libutf8proc-dev           # decoding and normalising UTF-8 texts
)
windows=(
  g++-mingw-w64-x86-64-posix  # the cross compiler whose libstdc++ has std::thread
  zip                       # the Windows zip
  dpkg-dev                  # apt-get source unpacks with dpkg-source
)
test=(
  wine64                    # the Windows build's tests (console programs, no X server)
  libgtest-dev              # unit tests
  tmux                      # end-to-end tests in a real terminal
  strace util-linux         # faults injected into the batch run (strace, prlimit)
  clang libclang-rt-dev     # fuzzing (libFuzzer) with its sanitizer runtime
  chromium fonts-dejavu-core  # the HTML index in a real browser
  poppler-utils             # pdfinfo, pdftotext: the HTML index printed to PDF
  coreutils                 # peers of the benchmark: sort, tr, uniq, wc
)

purpose=${1:-build}
case "$purpose" in
  build) packages=("${build[@]}") ;;
  windows) packages=("${build[@]}" "${windows[@]}") ;;
  test) packages=("${build[@]}" "${windows[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [build|windows|test]" >&2; exit 2 ;;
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
# The Windows build fetches source packages: it needs apt's lists of them.
sources_needed=false
if [ "$purpose" != build ] &&
   [ -z "$(apt-get indextargets --format '$(FILENAME)' 'Created-By: Sources' 2>/dev/null)" ]; then
  sources_needed=true
fi
[ ${#missing[@]} -eq 0 ] && [ "$sources_needed" = false ] && exit 0

SUDO=
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Not root and no sudo: install these first: ${missing[*]:-}${missing[*]:+; }enable deb-src lines" >&2
    exit 1
  fi
  SUDO=sudo
fi
if [ "$sources_needed" = true ]; then
  $SUDO "$(dirname "$0")/enable-deb-src.sh"
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt may hold the lock for a while (an unattended upgrade).
lock=(-o DPkg::Lock::Timeout=600)
$SUDO apt-get "${lock[@]}" update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
