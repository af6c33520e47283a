#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the whole test suite: a normal build (with the
# real-host tests: Tembrix in an Ardour session, heard against Ardour's grid, and MusE's
# plug-in scan); every fuzzer (fuzz/*_fuzz.cpp) for FUZZ_SECONDS each (30), side by side,
# one a core: most run a thousand inputs a second or more, the dispatcher's and the state
# restore's some hundreds (a rate change sizes the delay lines anew, a restore saves and
# reads preset files), whose coverage is flat after a minute, and each keeps what it found
# for the next run; a build under AddressSanitizer and UndefinedBehaviorSanitizer; last,
# the tests of what runs on several threads, under ThreadSanitizer. Every build treats a
# warning as an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# New build folders use Ninja (setup.sh installs it); an existing one keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
jobs=$(nproc)

"$root/tools/setup.sh" --with-ardour --with-muse --with-locale --with-fuzz

echo "== normal build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIN_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== fuzzers"
FUZZ_SECONDS=${FUZZ_SECONDS:-30} QUARVIN_WERROR=ON "$root/tools/fuzz.sh"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUARVIN_SANITIZE=ON -DQUARVIN_BENCH=OFF \
  -DQUARVIN_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== thread sanitizer build"
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIN_TSAN=ON -DQUARVIN_BENCH=OFF \
  -DQUARVIN_WERROR=ON >/dev/null
cmake --build "$root/build-tsan" -j "$jobs" --target thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads
