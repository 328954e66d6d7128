#!/usr/bin/env bash
# Fuzzing of the readers of outside input and of the calculation engines (tests/fuzz).
#
#   scripts/fuzz.sh [seconds]   builds the targets with clang, libFuzzer, ASan and UBSan
#                               (build-fuzz/) and fuzzes each for `seconds` (60 by default),
#                               starting from its seed corpus; prints each target's executions.
#   scripts/fuzz.sh --replay    builds the targets with the sanitizers only, with the default
#                               compiler (build-fuzz-replay/), and replays every seed corpus
#                               once, as ./test.sh does.
#
# Inputs found while fuzzing go to build-fuzz/corpus/NAME (kept between runs, never into the
# tree); a crash, a sanitizer report, a hang or a failed check leaves its input in
# build-fuzz/findings/ and makes the script fail. To keep an input as a seed, copy it into
# tests/fuzz/corpus/NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
# A new build folder is made for Ninja, which schedules the whole build as one graph (an
# existing folder keeps the generator it was made with).
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

if [ "${1:-}" = "--replay" ]; then
  # The replay is part of every test run: its build takes every processor, as the main one does.
  jobs=${JOBS:-$(nproc)}
  ./scripts/deps.sh
  build=${FUZZ_REPLAY_DIR:-build-fuzz-replay}
  # The replay looks for faults, it is not stepped through: the optimisation the sanitizers
  # advise and the line tables their reports need, which build in about half the time.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROULIERE_BUILD_FUZZ=ON \
    -DROULIERE_FUZZ_ENGINE=replay -DROULIERE_BUILD_TESTS=OFF -DROULIERE_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
  cmake --build "$build" -j "$jobs" --target fuzz_all
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$build" -L fuzz --output-on-failure --timeout 600
  exit 0
fi

seconds=${1:-60}
./scripts/deps.sh fuzz
build=${FUZZ_BUILD_DIR:-build-fuzz}
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROULIERE_BUILD_FUZZ=ON -DROULIERE_FUZZ_ENGINE=libfuzzer -DROULIERE_BUILD_TESTS=OFF \
  -DROULIERE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_all

export QT_QPA_PLATFORM=offscreen
findings="$build/findings"
mkdir -p "$findings"
failed=0
summary=()
for target in "$build"/bin/fuzz_*; do
  name=${target##*/fuzz_}
  work="$build/corpus/$name"
  mkdir -p "$work"
  log="$build/fuzz_$name.log"
  echo "== $name: ${seconds} s"
  if "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$findings/$name-" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    status=ok
  else
    status=FINDING
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  summary+=("$(printf '%-14s %12s executions  %s' "$name" "${runs:-?}" "$status")")
  if [ "$status" != ok ]; then
    grep -E "FUZZ FINDING|ERROR: |SUMMARY: |runtime error|Test unit written" "$log" | head -n 8 || true
  fi
done
echo
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "Findings in $findings (logs: $build/fuzz_*.log)"
  exit 1
fi
