#!/usr/bin/env bash
# Builds Smeltwise and runs every test and quality check, stage by stage, stopping at the first
# stage that fails:
#   format    clang-format layout of every C++ file              (scripts/ci/format.sh)
#   plain     build and the whole test suite, valgrind run included (scripts/ci/plain.sh)
#   tidy      clang-tidy over the project's sources               (scripts/ci/tidy.sh, after plain)
#   windows   the core and the CLI compiled for Windows, syntax only (scripts/ci/windows.sh, after plain)
#   sanitize  the whole test suite under ASan + UBSan             (scripts/ci/sanitize.sh)
#   fuzz      the libFuzzer targets, a fixed number of inputs each (scripts/ci/fuzz.sh)
#   package   the Debian package (Release, warnings as errors): lintian, install, run, remove
#             (scripts/ci/package.sh, as root)
# Usage: scripts/test.sh [stage...]   (no stage: all of them, in this order)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test

stages=("$@")
[[ ${#stages[@]} -gt 0 ]] || stages=(format plain tidy windows sanitize fuzz package)
summary=()
for stage in "${stages[@]}"; do
  script=$root/scripts/ci/$stage.sh
  [[ -x $script ]] || { echo "unknown stage '$stage'" >&2; exit 2; }
  printf '\n==== stage %s ====\n' "$stage"
  start=$SECONDS
  if ! "$script"; then
    printf '\n==== stage %s FAILED after %d s ====\n' "$stage" $((SECONDS - start)) >&2
    exit 1
  fi
  summary+=("$(printf '%-9s %4d s' "$stage" $((SECONDS - start)))")
  printf '==== stage %s passed in %d s ====\n' "$stage" $((SECONDS - start))
done
printf '\nAll stages passed:\n'
printf '  %s\n' "${summary[@]}"
