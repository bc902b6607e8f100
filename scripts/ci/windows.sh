#!/usr/bin/env bash
# Stage "windows": every source of the Qt-free core and of the command-line program compiled for
# Windows (x86_64, MinGW-w64 with POSIX threads) in a syntax-only pass. Debian has no Windows
# builds of COIN-OR, spdlog, fmt, nlohmann-json or libxlsxwriter, so their Linux headers stand in
# (-idirafter: the Windows C and C++ headers come first) and nothing is linked. What this checks:
# that no POSIX-only call, header or type is left without its Windows branch. What it does not:
# linking, the window (Qt), and running anything on Windows.
# Needs build/generated from the plain stage (the version header).
source "$(dirname "$0")/common.sh"
build=${SMELTWISE_PLAIN_DIR:-$root/build}
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || { note "$cxx is missing (scripts/install-deps.sh test)"; exit 1; }
[[ -d $build/generated ]] || { note "$build/generated is missing: run the plain stage first"; exit 1; }

cd "$root"
mapfile -t files < <(ls src/{calculation,chemistry,cli,common,entry,log,lp,optimiser,sheet}/*.cpp \
  app/cli_main.cpp)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export cxx build logs
check_one() {
  local log
  log=$logs/$(echo "$1" | tr '/' '_').log
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Isrc -I"$build/generated" \
    -idirafter /usr/include -idirafter /usr/include/coin -DSPDLOG_FMT_EXTERNAL "$1" >"$log" 2>&1 ||
    echo "$1" >>"$logs/failed"
}
export -f check_one
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} bash -c 'check_one "$1"' _ {}
if [[ -s $logs/failed ]]; then
  while read -r f; do
    note "$f does not compile for Windows:"
    cat "$logs/$(echo "$f" | tr '/' '_').log"
  done <"$logs/failed"
  exit 1
fi
note "${#files[@]} core and CLI sources compile for Windows (syntax only)"
