#!/usr/bin/env bash
# Checks that the program's areas depend one way: a file of app/AREA includes headers of
# its own area and of the areas listed before it in app/CMakeLists.txt (`set(_areas ...)`,
# from the ground up), never of one listed after it. The module panels (app/panels/*)
# stand side by side: none includes another, and none includes the project editor itself
# (a panel reaches its host through project/module_panels.h). Every source of app/ but
# main.cpp lies in an area, and every test of tests/app in the folder of one, so that none
# is left out of the build. Prints every fault and fails if there is one.
#
#   scripts/check-areas.sh [source folder]     (CTest runs it as "AreasDependOneWay")
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The areas in their order, as the build links them.
mapfile -t areas < <(sed -n '/^set(_areas/,/)/p' app/CMakeLists.txt |
                       sed -e 's/set(_areas//' -e 's/)//' | tr -s ' \t' '\n' | sed '/^$/d')
if [ "${#areas[@]}" -lt 2 ]; then
  echo "check-areas: no area list found in app/CMakeLists.txt" >&2
  exit 2
fi

# The area of a path below app/ ("core/storage/xml_ordered.h" -> "core/storage"), the
# longest listed prefix, in $area; empty when the path is in no area (main.cpp, a library
# header).
area_of() {
  local path=$1 a
  area=""
  for a in "${areas[@]}"; do
    if [[ $path == "$a"/* && ${#a} -gt ${#area} ]]; then area=$a; fi
  done
}

# Rank of an area: its place in the list; the panels share the rank of the first one.
declare -A rank
i=0
for a in "${areas[@]}"; do
  case "$a" in
    panels/*) [ -n "${panels_rank:-}" ] || panels_rank=$i; rank[$a]=$panels_rank ;;
    *) rank[$a]=$i ;;
  esac
  i=$((i + 1))
done

faults=0
checked=0
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r file; do
  area_of "${file#app/}"
  from=$area
  if [ -z "$from" ]; then
    # Only the program's entry point stands outside the areas; a source anywhere else
    # would be built into no library.
    if [ "$file" != app/main.cpp ]; then
      echo "$file: in no area of app/CMakeLists.txt"
      faults=$((faults + 1))
    fi
    continue
  fi
  while IFS= read -r line; do
    [[ $line =~ $include_re ]] || continue
    header=${BASH_REMATCH[1]}
    area_of "$header"
    to=$area
    [ -n "$to" ] || continue
    checked=$((checked + 1))
    case "$from:$header" in
      panels/*:project/ctl_project.h)
        echo "$file: includes \"$header\"; a panel asks its host through project/module_panels.h"
        faults=$((faults + 1))
        continue ;;
    esac
    [ "$to" = "$from" ] && continue
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      echo "$file: includes \"$header\" of $to, an area above $from"
      faults=$((faults + 1))
    elif [ "${rank[$to]}" -eq "${rank[$from]}" ]; then
      echo "$file: includes \"$header\" of $to, a panel beside $from"
      faults=$((faults + 1))
    fi
  done < "$file"
done < <(find app -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# Each test program is made from a tests/app/AREA/*_test.cpp: a test elsewhere would never
# be built nor run.
while IFS= read -r file; do
  folder=$(dirname "${file#tests/app/}")
  area_of "$folder/x"
  if [ "$area" != "$folder" ]; then
    echo "$file: not in the test folder of an area (tests/app/AREA/), never built"
    faults=$((faults + 1))
  fi
done < <(find tests/app -type f -name '*_test.cpp' 2>/dev/null | sort)

if [ "$faults" -gt 0 ]; then
  echo "check-areas: $faults fault(s) against the areas of app/CMakeLists.txt"
  exit 1
fi
echo "check-areas: $checked includes of the areas checked, none upwards"
