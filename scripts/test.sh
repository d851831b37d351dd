#!/usr/bin/env bash
# Builds and runs the whole test suite: the plain build, then AddressSanitizer + UBSan, then the
# threaded tests under ThreadSanitizer, then each fuzz target for a bounded time.
#   JOBS          parallel compile jobs, test processes and fuzz targets (default: every core)
#   FUZZ_SECONDS  how long each fuzz target runs (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-10}
# Warnings fail every build here (and so in CI).
WERROR=(-DQV_WERROR=ON)
export CTEST_OUTPUT_ON_FAILURE=1

# Each step prints how long the one before it took, and the total at the end.
STEP_NAME="" STEP_START=$SECONDS
step() {
  [ -z "$STEP_NAME" ] || printf '== %s: %ds\n' "$STEP_NAME" $((SECONDS - STEP_START))
  STEP_NAME="$*" STEP_START=$SECONDS
  printf '\n== %s\n' "$*"
}

step "plain build"
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${WERROR[@]}" >/dev/null
cmake --build build/plain -j "$JOBS"
step "plain tests"
ctest --test-dir build/plain -j "$JOBS"

step "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address -DQV_BENCH=OFF "${WERROR[@]}" >/dev/null
cmake --build build/asan -j "$JOBS"
step "AddressSanitizer tests"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build/asan -j "$JOBS"

step "ThreadSanitizer (threaded tests)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=thread -DQV_BENCH=OFF "${WERROR[@]}" >/dev/null
cmake --build build/tsan -j "$JOBS"
step "ThreadSanitizer tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build/tsan -j "$JOBS" -L threaded

step "fuzz build"
CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON \
  -DQV_BENCH=OFF "${WERROR[@]}" >/dev/null
cmake --build build/fuzz -j "$JOBS" --target fuzz_all

step "fuzz runs (${FUZZ_SECONDS}s each, $JOBS at a time)"
# Each target starts from its corpus of earlier runs and its seeds; a crash, a leak or undefined
# behaviour stops it and keeps the input in build/fuzz/crashes/<target>/.
export FUZZ_SECONDS ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
fuzz_one() {
  local name=$1 corpus=build/fuzz/corpus/$1 seeds=tests/fuzz/seeds/$1
  mkdir -p "$corpus" "build/fuzz/crashes/$name"
  [ -d "$seeds" ] || seeds=""
  if build/fuzz/fuzzers/"$name" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/crashes/$name/" "$corpus" $seeds >"build/fuzz/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz/$name.log" | grep -o '[0-9]*$') runs"
  else
    echo "fuzz $name FAILED (build/fuzz/$name.log):"
    tail -40 "build/fuzz/$name.log"
    return 1
  fi
}
export -f fuzz_one
ls build/fuzz/fuzzers | xargs -P "$JOBS" -I{} bash -c 'fuzz_one {}'

step "done"
echo "all test passes finished in $((SECONDS))s"
