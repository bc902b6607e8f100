#!/usr/bin/env bash
# Builds Smeltwise and starts the window program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target smeltwise smeltwise-cli
exec "$root/build/smeltwise" "$@"
