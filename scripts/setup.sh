#!/usr/bin/env bash
# Installs every package the build, the tests and the run need. Safe to run again.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build g++ clang lld libclang-rt-14-dev pkg-config
  # the fuzz build: std::source_location needs clang 15 or later; llvm-16 brings the symbolizer
  # that reads the fuzz build's stacks
  clang-16 libclang-rt-16-dev llvm-16
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  nlohmann-json3-dev libpcre2-dev nettle-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libboost1.81-dev libboost-system1.81-dev
  liblua5.4-dev libzip-dev libfreetype-dev libsndfile1-dev libqrencode-dev libpng-dev libsdl2-dev libzbar-dev
  # the JVM the Android interop runs on, and the tools of the test peers
  openjdk-17-jdk-headless libcpp-httplib-dev python3 python3-websockets openssl zip unzip
  # fonts for text measuring
  fonts-dejavu-core fonts-wqy-microhei
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The script debugger's test drives it with a standard Debug Adapter Protocol client on Node.
command -v npm >/dev/null || {
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
}
DAP_CLIENT="$(dirname "$0")/../tests/engine_script/dap_client"
[ -d "$DAP_CLIENT/node_modules/@vscode/debugadapter-testsupport" ] || npm ci --silent --prefix "$DAP_CLIENT"
