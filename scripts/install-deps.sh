#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need
# and the machine lacks. Does nothing when everything is there.
set -euo pipefail

packages=(
  cmake make g++            # the build
  libgtest-dev              # unit tests
  tmux                      # end-to-end tests in a real terminal
  clang libclang-rt-14-dev  # fuzzing (libFuzzer) and sanitizers
  coreutils                 # peers of the benchmark: sort, tr, uniq, wc
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
