#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo installation in ./demo
# when absent, and opens the application on it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
. scripts/build.sh
if [ ! -f demo/Kvir.ini ]; then
  rm -rf demo
  ./build/src/diario-demo demo
fi
export DIARIO_DIR="$PWD/demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sem display: abrindo sob Xvfb"
  exec xvfb-run -a ./build/src/diario "$@"
fi
exec ./build/src/diario "$@"
