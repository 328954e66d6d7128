#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then replays the fuzz
# corpora under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
# A new build folder is made for Ninja, which schedules the whole build as one graph (an
# existing folder keeps the generator it was made with).
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# In the users' locale (decimal comma), which scripts/deps.sh makes sure exists: a test that
# expects numbers written another way says so itself.
LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)"
# The fuzz targets' seed corpora, replayed under ASan and UBSan in a build of their own.
FUZZ_REPLAY_DIR="$build-fuzz-replay" ./scripts/fuzz.sh --replay
