# Configures and builds into $DIARIO_BUILD (build/ by default). Sourced by run.sh and test.sh.
DIARIO_BUILD=${DIARIO_BUILD:-build}
if [ ! -f "$DIARIO_BUILD/build.ninja" ]; then
  cmake -S . -B "$DIARIO_BUILD" -G Ninja ${DIARIO_CMAKE_ARGS:--DCMAKE_BUILD_TYPE=RelWithDebInfo} >/dev/null
fi
cmake --build "$DIARIO_BUILD" -j"$(nproc)" | grep -Ev '^\[[0-9]+/[0-9]+\]' || true
test "${PIPESTATUS[0]}" -eq 0
