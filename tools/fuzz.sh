#!/usr/bin/env bash
# Builds every libFuzzer harness (fuzz/*_fuzz.cpp) with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, optimised (-O2, as the code ships), and runs
# each one for a bounded time (FUZZ_SECONDS, default 60) from its committed seed corpus
# (fuzz/corpus/<harness>/) and what earlier runs found. New inputs go to
# build-fuzz/corpus/<harness>/, kept between runs and never written into the committed
# corpus; a crash, an input that runs longer than FUZZ_INPUT_SECONDS (10) or a process
# above FUZZ_RSS_MB (2048 MB; one allocation above FUZZ_MALLOC_MB, 256 MB) leaves its
# input in build-fuzz/crashes/<harness>/ and fails. QUARVIN_WERROR=ON (as the test command
# sets it) makes every warning of the build an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
input_seconds=${FUZZ_INPUT_SECONDS:-10}
rss_mb=${FUZZ_RSS_MB:-2048}
malloc_mb=${FUZZ_MALLOC_MB:-256}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARVIN_FUZZ=ON -DQUARVIN_SANITIZE=ON -DQUARVIN_TESTS=OFF -DQUARVIN_BENCH=OFF \
  -DQUARVIN_WERROR="${QUARVIN_WERROR:-OFF}" >/dev/null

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
  "$build/fuzz/$harness" -max_total_time="$seconds" -timeout="$input_seconds" -rss_limit_mb="$rss_mb" \
    -malloc_limit_mb="$malloc_mb" -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "${seeds[@]}"
done
