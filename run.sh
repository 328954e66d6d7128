#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the program. Arguments are
# passed to the program (project files to open).
set -euo pipefail

# Files named relative to the caller's folder stay valid after the change of folder.
files=()
for a in "$@"; do
  case "$a" in
    /*) files+=("$a") ;;
    *) files+=("$PWD/$a") ;;
  esac
done

cd "$(dirname "$0")"
./scripts/deps.sh
# A new build folder is made for Ninja, which schedules the whole build as one graph (an
# existing folder keeps the generator it was made with).
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
exec "$build/bin/rouliere2" "${files[@]}"
