#!/usr/bin/env bash
# Checks that the program's areas depend one way: a file of app/AREA includes headers of
# its own area and of the areas listed before it in app/CMakeLists.txt (`set(_areas ...)`,
# from the ground up), never of one listed after it. The module panels (app/panels/*)
# stand side by side: none includes another, and of the project editor's area a panel
# includes only what is made for panels (its contract, project/module_panels.h, and the
# helpers below), never the editor itself. Every source of app/ but main.cpp lies in an
# area, and every test of tests/app in the folder of one, so that none is left out of the
# build. Prints every fault and fails if there is one.
#
# Each include is followed to the file the compiler would read, whatever its form: a
# quoted name is looked for beside the including file first, then, like a name in angle
# brackets, in the include folders of the build (app/ and each library's include/). The
# area is that of the file found, so "../design/x.h" and <project/x.h> are judged like
# "panels/design/x.h" and "project/x.h". Files outside app/ (libraries, Qt, the system)
# belong to no area.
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

# What a panel may include of the project editor's area: the contract between the editor
# and its panels, and the two helpers the panels share with it.
panel_headers=" project/module_panels.h project/row_key_map.h project/rowset_xml.h "

# The include folders of the build, in the compiler's order.
include_dirs=(app)
for d in libs/*/include; do [ -d "$d" ] && include_dirs+=("$d"); done

# The area of a path below app/ ("core/storage/xml_ordered.h" -> "core/storage"), the
# longest listed prefix, in $area; empty when the path is in no area (main.cpp).
area_of() {
  local path=$1 a
  area=""
  for a in "${areas[@]}"; do
    if [[ $path == "$a"/* && ${#a} -gt ${#area} ]]; then area=$a; fi
  done
}

# `path` with its "." and ".." steps taken, in $normal ("" when it climbs above the root).
normalise() {
  local IFS=/ part
  local -a parts=() kept=()
  read -ra parts <<< "$1"
  for part in "${parts[@]}"; do
    case "$part" in
      '' | .) ;;
      ..)
        if [ "${#kept[@]}" -eq 0 ]; then normal=""; return; fi
        unset 'kept[${#kept[@]}-1]' ;;
      *) kept+=("$part") ;;
    esac
  done
  normal="${kept[*]}"
}

# The file that `#include` of `name` in `file` reads, relative to the source folder, in
# $found; empty when it is none of the source tree's (Qt, the system). `quoted` is 1 for
# "name", 0 for <name>.
resolve() {
  local file=$1 name=$2 quoted=$3 dir
  found=""
  if [ "$quoted" -eq 1 ]; then
    normalise "${file%/*}/$name"
    if [ -n "$normal" ] && [ -f "$normal" ]; then found=$normal; return; fi
  fi
  for dir in "${include_dirs[@]}"; do
    normalise "$dir/$name"
    if [ -n "$normal" ] && [ -f "$normal" ]; then found=$normal; return; fi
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
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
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
    written=${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[1]/</>}
    quoted=0
    [ "${BASH_REMATCH[1]}" = '"' ] && quoted=1
    resolve "$file" "${BASH_REMATCH[2]}" "$quoted"
    [[ $found == app/* ]] || continue
    header=${found#app/}
    area_of "$header"
    to=$area
    [ -n "$to" ] || continue
    checked=$((checked + 1))
    if [[ $from == panels/* && $to == project && $panel_headers != *" $header "* ]]; then
      echo "$file: includes $written ($header); a panel asks its host through project/module_panels.h"
      faults=$((faults + 1))
      continue
    fi
    [ "$to" = "$from" ] && continue
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      echo "$file: includes $written ($header) of $to, an area above $from"
      faults=$((faults + 1))
    elif [ "${rank[$to]}" -eq "${rank[$from]}" ]; then
      echo "$file: includes $written ($header) of $to, a panel beside $from"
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
