#!/usr/bin/env bash
# Builds every libFuzzer harness (fuzz/*_fuzz.cpp) with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, optimised (-O2, as the code ships), and runs
# each one for a bounded time (FUZZ_SECONDS, default 60; FUZZ_JOBS of them side by side,
# default one a core) from its committed seed corpus
# (fuzz/corpus/<harness>/) and what earlier runs found. New inputs go to
# build-fuzz/corpus/<harness>/, kept between runs and never written into the committed
# corpus; a crash, an input that runs longer than FUZZ_INPUT_SECONDS (10) or a process
# above FUZZ_RSS_MB (2048 MB; one allocation above FUZZ_MALLOC_MB, 256 MB) leaves its
# input in build-fuzz/crashes/<harness>/ and fails. QUARVIN_WERROR=ON (as the test command
# sets it) makes every warning of the build an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# New build folders use Ninja (setup.sh installs it); an existing one keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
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
# One harness's run; its output goes to build-fuzz/logs/<harness>.log, shown when it fails.
fuzz_one() {
  local harness=$1 work="$build/corpus/$1" crashes="$build/crashes/$1" log="$build/logs/$1.log"
  mkdir -p "$work" "$crashes" "$build/logs"
  local seeds=()
  [[ -d "$root/fuzz/corpus/$harness" ]] && seeds+=("$root/fuzz/corpus/$harness")
  if "$build/fuzz/$harness" -max_total_time="$seconds" -timeout="$input_seconds" -rss_limit_mb="$rss_mb" \
    -malloc_limit_mb="$malloc_mb" -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "${seeds[@]}" \
    >"$log" 2>&1; then
    echo "== fuzz $harness: ${seconds} s, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs, no fault"
  else
    echo "== fuzz $harness FAILED (inputs kept in $crashes):"
    tail -n 60 "$log"
    return 1
  fi
}
# The harnesses run side by side, one a core (FUZZ_JOBS, default the number of cores):
# each has its own process, corpus and time.
jobs=${FUZZ_JOBS:-$(nproc)}
echo "== fuzzing ${#harnesses[@]} harnesses for ${seconds} s each, ${jobs} at a time"
failed=0
running=0
for harness in "${harnesses[@]}"; do
  fuzz_one "$harness" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
