#!/usr/bin/env bash
# Stage "fuzz": builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour
# sanitizers on) and runs each for a fixed number of inputs from a fixed seed, starting from the
# committed corpus in fuzz/corpus/<name>/. A failed property, crash, leak, hang or sanitizer report
# stops the stage; the input is left in <build>/artifacts/ and is to become a GoogleTest case.
# FUZZ_SCALE multiplies the number of inputs (e.g. FUZZ_SCALE=100 for a long local run);
# FUZZ_SEED picks another seed.
source "$(dirname "$0")/common.sh"
build=${SMELTWISE_FUZZ_DIR:-$root/build-fuzz}
scale=${FUZZ_SCALE:-1}
seed=${FUZZ_SEED:-1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSMELTWISE_FUZZ=ON -DSMELTWISE_BUILD_UI=OFF \
  -DSMELTWISE_BUILD_TESTS=OFF -DSMELTWISE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
artifacts=$build/artifacts
mkdir -p "$artifacts"

# name  inputs  longest input (bytes); about ten seconds each, two at a time on two cores.
targets=(
  "sheet            60000  4096"
  "read_float       60000   256"
  "keystroke_rules 150000   128"
  "paste_layout    100000  2048"
  "csv_report       30000  2048"
)
export build root artifacts scale seed
fuzz_one() {
  local name=$1 runs=$2 max_len=$3 start=$SECONDS
  # New inputs go to a scratch folder first; the committed corpus is only read.
  local scratch=$build/corpus/$name log=$build/fuzz_$name.log
  rm -rf "$scratch"
  mkdir -p "$scratch"
  if ! "$build/fuzz/fuzz_$name" -runs=$((runs * scale)) -seed="$seed" -max_len="$max_len" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
      "$scratch" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "[fuzz] fuzz_$name FAILED; the input is in $artifacts/ (full log: $log)"
    return 1
  fi
  echo "[fuzz] fuzz_$name: $(grep -a -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs," \
    "$(grep -a -o 'cov: [0-9]*' "$log" | tail -n 1), $((SECONDS - start)) s"
}
export -f fuzz_one
# xargs stops handing out targets after one fails (exit 255) and reports the failure.
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -L 1 bash -c 'fuzz_one "$@" || exit 255' _ ||
  { note "a fuzz target failed"; exit 1; }
