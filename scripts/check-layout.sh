#!/usr/bin/env bash
# Keeps the layout as built: each folder includes only itself and the
# folders below it, only the platform folder (and the real terminal's own
# files) includes system headers, a system's own part (posix/, windows/)
# is included only from the platform folder and the real terminal of that
# system, and no two modules include each other.
# Prints every breach with its file and line; exits 1 if there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Each folder and the folders it may include, bottom up.
declare -A below=(
  [base]=""
  [platform]="base"
  [encodings]="base platform"
  [entries]="base platform"
  [output]="base platform"
  [console]="base platform"
  [text]="base platform encodings"
  [stages]="base platform encodings entries output console text"
  [html]="base platform encodings entries output text stages"
  [suggest]="base platform encodings entries output console text stages"
  [cli]="base platform encodings entries output console text stages html suggest"
  [earlier]="base platform encodings entries output console text stages html"
  [apps]="base platform encodings entries output console text stages html suggest cli earlier"
)
# Library headers, and the one folder that may include each.
declare -A library=([utf8proc.h]=encodings)

breaches=0
breach() {
  echo "$1: $2" >&2
  breaches=$((breaches + 1))
}

# The real terminal: one file per system.
terminals=" console/posix/terminal_console.cc console/windows/terminal_console.cc "

for folder in "${!below[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cc "$folder"/{posix,windows}/*.h "$folder"/{posix,windows}/*.cc; do
    [ -e "$file" ] || continue
    case "$file" in *_test.cc) continue ;; esac
    # posix/ or windows/, for a file of a system's own part.
    own=
    [[ $file =~ ^[a-z]+/(posix|windows)/ ]] && own=${BASH_REMATCH[1]}
    while IFS=: read -r line text; do
      if [[ $text =~ ^#include\ \"[a-z0-9_]+/(posix|windows)/ ]]; then
        system=${BASH_REMATCH[1]}
        if [ "$folder" != platform ] && [[ $terminals != *" $file "* ]]; then
          breach "$file:$line" "only platform/ and the real terminal include a system's own part ($text)"
        elif [ -n "$own" ] && [ "$own" != "$system" ]; then
          breach "$file:$line" "$own/ may not include $system/ ($text)"
        fi
      fi
      if [[ $text =~ ^#include\ \"([a-z0-9_]+)/ ]]; then
        to=${BASH_REMATCH[1]}
        [ "$to" = "$folder" ] && continue
        [[ " ${below[$folder]} " == *" $to "* ]] ||
          breach "$file:$line" "$folder may not include $to ($text)"
      elif [[ $text =~ ^#include\ \<([^>]+)\> ]]; then
        header=${BASH_REMATCH[1]}
        # The C++ library's own headers have no ending; the C library's
        # come as <cstdio> and the like.
        [[ $header == *.h ]] || continue
        if [ -n "${library[$header]:-}" ]; then
          [ "${library[$header]}" = "$folder" ] ||
            breach "$file:$line" "only ${library[$header]}/ includes $header"
          continue
        fi
        [ "$folder" = platform ] && continue
        [[ $terminals == *" $file "* ]] && continue
        breach "$file:$line" "system header <$header> outside platform/"
      fi
    done < <(grep -n '^#include' "$file")
  done
done

# No two modules (a header with its source) include each other.
declare -A includes=()
for file in */*.h */*.cc */*/*.h */*/*.cc; do
  [ -e "$file" ] || continue
  case "$file" in tests/* | bench/* | build*) continue ;; esac
  module=${file%.*}
  for to in $(sed -n 's/^#include "\([a-z0-9_/]*\)\.h"/\1/p' "$file"); do
    [ "$to" = "$module" ] || includes["$module>$to"]=1
  done
done
for edge in "${!includes[@]}"; do
  from=${edge%%>*} to=${edge#*>}
  if [ -n "${includes[$to>$from]:-}" ] && [[ $from < $to ]]; then
    breach "$from" "includes $to, which includes it"
  fi
done

if [ "$breaches" -gt 0 ]; then
  echo "layout: $breaches breaches" >&2
  exit 1
fi
echo "layout: every include goes down"
