#!/usr/bin/env bash
# Builds every libFuzzer harness (fuzz/*_fuzz.cpp) with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs each one for a bounded time
# (FUZZ_SECONDS, default 60) from its committed seed corpus (fuzz/corpus/<harness>/).
# New inputs found during the run go to build-fuzz/corpus/<harness>/, never into the
# committed corpus; a crash leaves its input in build-fuzz/crashes/<harness>/ and fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARVIN_FUZZ=ON -DQUARVIN_SANITIZE=ON -DQUARVIN_TESTS=OFF -DQUARVIN_BENCH=OFF >/dev/null

harnesses=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  harnesses+=("$(basename "$source" .cpp)")
done
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for harness in "${harnesses[@]}"; do
  echo "== fuzz $harness for ${seconds} s"
  work="$build/corpus/$harness"
  crashes="$build/crashes/$harness"
  mkdir -p "$work" "$crashes"
  seeds=()
  [[ -d "$root/fuzz/corpus/$harness" ]] && seeds+=("$root/fuzz/corpus/$harness")
  "$build/fuzz/$harness" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work" "${seeds[@]}"
done
