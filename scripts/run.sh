#!/usr/bin/env bash
# Builds the shell and starts it. Extra arguments go to the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/plain -j "${JOBS:-$(nproc)}" --target quorvella
exec build/plain/app/quorvella "$@"
