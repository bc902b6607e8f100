#!/usr/bin/env bash
# Stage "tidy": clang-tidy (.clang-tidy: its allow-list) over the project's program sources:
# src/, app/, bench/ with the compile commands of the plain build (build/, made by the plain
# stage), and fuzz/, which only the fuzz build compiles, with its few flags. Any finding fails
# the stage, except the library-header findings listed with their reasons in tidy.supp. The
# tests are left to the compiler's warnings and the sanitizer stage: with GoogleTest and QtTest
# they would double the stage's time.
source "$(dirname "$0")/common.sh"
build=${SMELTWISE_PLAIN_DIR:-$root/build}
db=$build/compile_commands.json
[[ -f $db ]] || { note "$db is missing: run the plain stage first"; exit 1; }

# The project's own translation units: not the generated ones (moc) in the build folder.
mapfile -t files < <(python3 - "$db" "$root" <<'PY'
import json, os, sys
db, root = sys.argv[1], os.path.realpath(sys.argv[2])
own = tuple(os.path.join(root, d) + os.sep for d in ("src", "app", "bench"))
seen = set()
for entry in json.load(open(db)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(own) and path not in seen:
        seen.add(path)
        print(path)
PY
)
[[ ${#files[@]} -gt 0 ]] || { note "no sources in $db"; exit 1; }
files+=("$root"/fuzz/*.cpp)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export build root logs
tidy_one() {
  local file=$1 name
  name=$(echo "${file#"$root"/}" | tr '/' '_')
  local args=(-p "$build")
  # The fuzz targets are not in the plain build's compile commands.
  [[ $file == "$root"/fuzz/* ]] && args=("$file" -- -std=c++20 -I"$root/src" -I"$root/fuzz")
  [[ $file == "$root"/fuzz/* ]] || args+=("$file")
  local rc=0
  clang-tidy --quiet "${args[@]}" >"$logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$name.rc"
}
export -f tidy_one
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} bash -c 'tidy_one "$1"' _ {}

if ! python3 "$root/scripts/ci/tidy_report.py" "$root" "$logs"; then
  note "clang-tidy found problems"
  exit 1
fi
note "${#files[@]} files clean"
