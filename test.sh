#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on the offscreen platform.
#   ./test.sh               the normal build
#   ./test.sh --sanitizers  a separate build under AddressSanitizer and UndefinedBehaviorSanitizer,
#                           leak detection on (scripts/lsan.supp names the third-party libraries
#                           whose caches live until exit)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
if [ "${1:-}" = "--sanitizers" ]; then
  export DIARIO_BUILD=build-sanitizers
  export DIARIO_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Debug"
  export CXXFLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  export ASAN_OPTIONS=detect_leaks=1
  # use_tls=0: scanning the threads' dynamic TLS makes the leak check's own tracer crash
  # (signal 11) at the exit of processes that loaded the embedded engine.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:use_tls=0"
fi
# The embedded engine's lock files in a directory of this run's own (the engine
# creates it), not the machine-wide default, which other runs and servers share.
if [ -z "${FIREBIRD_LOCK:-}" ]; then
  FIREBIRD_LOCK=$(mktemp -u -d "${TMPDIR:-/tmp}/diario-fblock.XXXXXX")
  export FIREBIRD_LOCK
  trap 'rm -rf "$FIREBIRD_LOCK"' EXIT
fi
. scripts/build.sh
cd "${DIARIO_BUILD:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
