#!/usr/bin/env bash
# Stage "plain": the normal build (g++, RelWithDebInfo) and the whole CTest suite, window tests
# (offscreen) and the valgrind run of smeltwise-cli included. Leaves build/compile_commands.json
# for the lint stage.
source "$(dirname "$0")/common.sh"
build=${SMELTWISE_PLAIN_DIR:-$root/build}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSMELTWISE_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" -j"$jobs" --output-on-failure
