#!/usr/bin/env bash
# Stage "sanitize": every test again in a build with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, which stop the test at the first error. No benchmarks: only what
# the tests need is built. Suppressions cover the libraries we do not build (Qt, fontconfig,
# COIN-OR), never our code; each carries its reason.
source "$(dirname "$0")/common.sh"
build=${SMELTWISE_SANITIZE_DIR:-$root/build-sanitize}
supp=$root/scripts/ci/sanitizers

# -O1 keeps the instrumented build quick to compile and still gives exact stack traces.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DSMELTWISE_SANITIZE=ON -DSMELTWISE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
ctest --test-dir "$build" -j"$jobs" --output-on-failure
