#!/usr/bin/env bash
# Builds and runs the whole test suite: the plain build, then AddressSanitizer + UBSan, then the
# threaded tests under ThreadSanitizer, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
export CTEST_OUTPUT_ON_FAILURE=1

# Each step prints how long the one before it took, and the total at the end.
STEP_NAME="" STEP_START=$SECONDS
step() {
  [ -z "$STEP_NAME" ] || printf '== %s: %ds\n' "$STEP_NAME" $((SECONDS - STEP_START))
  STEP_NAME="$*" STEP_START=$SECONDS
  printf '\n== %s\n' "$*"
}

step "plain build"
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/plain -j "$JOBS"
step "plain tests"
ctest --test-dir build/plain -j "$JOBS"

step "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address -DQV_BENCH=OFF >/dev/null
cmake --build build/asan -j "$JOBS"
step "AddressSanitizer tests"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build/asan -j "$JOBS"

step "ThreadSanitizer (threaded tests)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=thread -DQV_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$JOBS"
step "ThreadSanitizer tests"
if ctest --test-dir build/tsan -N -L threaded | grep -q 'Total Tests: [1-9]'; then
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build/tsan -j "$JOBS" -L threaded
fi

step "fuzz targets (${FUZZ_SECONDS}s each)"
FUZZ_CC=clang FUZZ_CXX=clang++
if command -v clang-16 >/dev/null; then FUZZ_CC=clang-16 FUZZ_CXX=clang++-16; fi
CC=$FUZZ_CC CXX=$FUZZ_CXX cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_BENCH=OFF >/dev/null
if cmake --build build/fuzz -j "$JOBS" --target help | grep -q '^fuzz_all'; then
  cmake --build build/fuzz -j "$JOBS" --target fuzz_all
  step "fuzz runs"
  for f in build/fuzz/fuzzers/*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=tests/fuzz/seeds/$name
    [ -d "$seeds" ] || seeds=""
    echo "fuzz $name"
    "$f" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" $seeds >"build/fuzz/$name.log" 2>&1 || { tail -50 "build/fuzz/$name.log"; exit 1; }
  done
fi
step "done"
echo "all test passes finished in $((SECONDS))s"
