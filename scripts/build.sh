# Configures and builds into $DIARIO_BUILD (build/ by default). Sourced by run.sh and test.sh.
# The build directory records what it was configured with (DIARIO_CMAKE_ARGS, and CXXFLAGS, which
# CMake reads only when it creates its cache); when either differs the configuration starts afresh,
# so that a dropped option does not linger in the cache.
DIARIO_BUILD=${DIARIO_BUILD:-build}
diario_args=(${DIARIO_CMAKE_ARGS:--DCMAKE_BUILD_TYPE=RelWithDebInfo})
diario_stamp="$DIARIO_BUILD/.diario-configuracao"
diario_config=$(printf '%s\n' "${diario_args[@]}" "CXXFLAGS=${CXXFLAGS:-}")
if [ ! -f "$DIARIO_BUILD/build.ninja" ] || [ "$(cat "$diario_stamp" 2>/dev/null)" != "$diario_config" ]; then
  diario_fresh=()
  [ -f "$DIARIO_BUILD/CMakeCache.txt" ] && diario_fresh=(--fresh)
  rm -f "$diario_stamp"
  cmake "${diario_fresh[@]}" -S . -B "$DIARIO_BUILD" -G Ninja "${diario_args[@]}" >/dev/null
  printf '%s\n' "$diario_config" >"$diario_stamp"
fi
cmake --build "$DIARIO_BUILD" -j"$(nproc)" | grep -Ev '^\[[0-9]+/[0-9]+\]' || true
test "${PIPESTATUS[0]}" -eq 0
