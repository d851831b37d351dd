#!/usr/bin/env bash
# Builds the shell, starts the local development backend (tools/backend) on loopback and runs the
# shell against it, with the stand-in Android part in the embedded JVM. Extra arguments go to the
# executable.
#
# With a display (DISPLAY or WAYLAND_DISPLAY) and no --snapshot among the arguments the shell opens
# a window and the remote is the keyboard. Without one it runs headless for a while, writes PNG
# snapshots into build/plain/run/snapshots and presses OK at 6 s, past the privacy agreement.
#
# Everything the run keeps lives in build/plain/run: the backend's certificate authority and the
# records it received (backend/records.jsonl), the settings file the shell reads, and the shell's
# data folder (the stored consent, the installed package). Remove build/plain/run/data to see a
# first start again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

BUILD=build/plain
RUN=$BUILD/run
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(quorvella hotfix_package hotfix_dev_keys)
# The JVM's jars and the stand-in algorithm library, where this build has them.
available=$(cmake --build "$BUILD" --target help)
for t in engine_android_java devices_android_java AlgorithmServices; do
  grep -q "^$t:" <<<"$available" && targets+=("$t")
done
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

mkdir -p "$RUN/backend" "$RUN/data"
ABS_BUILD=$(cd "$BUILD" && pwd)

# The backend takes the settings file's default ports when they are free, and free ones otherwise.
# It stops when this script ends: its standard input is a pipe that only this script holds open.
start_backend() {
  rm -f "$RUN/ports.json" "$RUN/alive"
  mkfifo "$RUN/alive"
  /usr/bin/python3 tools/backend/quorvella_backend.py --state "$RUN/backend" --settings "$BUILD/quorvella.settings" \
    --package "$BUILD/hotfix_package" --https-port "$1" --ws-port "$2" --ports-file "$RUN/ports.json" \
    --until-stdin-closes <"$RUN/alive" >"$RUN/backend.log" 2>&1 &
  BACKEND_PID=$!
  exec 9>"$RUN/alive"
  for _ in $(seq 200); do
    [ -f "$RUN/ports.json" ] && return 0
    kill -0 "$BACKEND_PID" 2>/dev/null || break
    sleep 0.1
  done
  exec 9>&-
  wait "$BACKEND_PID" 2>/dev/null || true
  return 1
}
trap 'exec 9>&-; [ -z "${BACKEND_PID:-}" ] || kill "$BACKEND_PID" 2>/dev/null || true' EXIT
if ! start_backend 8443 8444 && ! start_backend 0 0; then
  echo "run.sh: the local backend did not start:" >&2
  cat "$RUN/backend.log" >&2
  exit 1
fi
port() { /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$RUN/ports.json" "$1"; }
HTTPS_PORT=$(port https) ASSET_PORT=$(port assets) WS_PORT=$(port ws) CA=$(port ca)
echo "run.sh: local backend on https://127.0.0.1:$HTTPS_PORT, assets http://127.0.0.1:$ASSET_PORT," \
  "WebSocket ws://127.0.0.1:$WS_PORT (records: $RUN/backend/records.jsonl)"

# The settings file of this run: the installed one pointed at the backend, with absolute paths.
SETTINGS=$RUN/quorvella.settings
set_setting() {
  grep -v -E "^#? *$1 *=" "$SETTINGS" >"$SETTINGS.tmp" || true
  echo "$1 = $2" >>"$SETTINGS.tmp"
  mv "$SETTINGS.tmp" "$SETTINGS"
}
cp "$BUILD/quorvella.settings" "$SETTINGS"
set_setting backend_root "https://127.0.0.1:$HTTPS_PORT"
set_setting websocket_host "127.0.0.1:$WS_PORT"
set_setting lan_asset_root "http://127.0.0.1:$ASSET_PORT"
set_setting extra_ca_file "$(cd "$(dirname "$CA")" && pwd)/$(basename "$CA")"
set_setting algorithm_library_path "$ABS_BUILD/lib"
jars=("$ABS_BUILD/engine/android/quorvella-engine.jar" "$ABS_BUILD/devices/android/quorvella-android-part.jar")
if [ -f "${jars[0]}" ] && [ -f "${jars[1]}" ]; then
  set_setting jvm_class_path "${jars[0]}:${jars[1]}"
  # The stand-in's build configuration names the log address the usage log starts with (its first
  # records leave before the platform information names another) and the asset address: this
  # backend's, whichever ports it took.
  export QUORVELLA_JVM_OPTIONS="${QUORVELLA_JVM_OPTIONS:+$QUORVELLA_JVM_OPTIONS }-Dquorvella.build.APP_LOG_URL=https://127.0.0.1:$HTTPS_PORT -Dquorvella.build.APP_ASSETS_URL=http://127.0.0.1:$ASSET_PORT"
else
  echo "run.sh: no JVM jars in this build; the shell runs without the Android stand-in" >&2
fi
export QUORVELLA_SETTINGS=$ABS_BUILD/run/quorvella.settings
export QUORVELLA_DATA_DIR=$ABS_BUILD/run/data

args=("$@")
has() { local a; for a in "${args[@]}"; do [ "$a" = "$1" ] && return 0; done; return 1; }
if { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; } || has --snapshot; then
  if ! has --snapshot; then
    rm -rf "$RUN/snapshots"
    args+=(--snapshot "$ABS_BUILD/run/snapshots")
    echo "run.sh: no display: headless, snapshots into $RUN/snapshots" >&2
  fi
  has --frames || args+=(--frames 1200)
  # Past the privacy agreement without a person at the remote, where the executable can press keys.
  if ! has --keys && "$BUILD/app/quorvella" --help 2>/dev/null | grep -q -- "--keys"; then
    args+=(--keys OK@6)
  fi
fi
"$BUILD/app/quorvella" "${args[@]}"
