#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs the test suite: a normal build and every test
# (with the real-host tests: Tembrix in an Ardour session, heard against Ardour's grid,
# and MusE's plug-in scan); every fuzzer (fuzz/*_fuzz.cpp) for FUZZ_SECONDS each (30),
# side by side, one a core: most run a thousand inputs a second or more, the
# dispatcher's and the state restore's some hundreds (a rate change sizes the delay lines
# anew, a restore saves and reads preset files), and each keeps what it found for the
# next run; a build under AddressSanitizer and UndefinedBehaviorSanitizer (-O1), which
# runs every test but the long renders (label "long": every preset at several tempos,
# heard in the normal build) and the tests of what runs on several threads (label
# "threads"), which run last, under ThreadSanitizer. Every build treats a warning as an
# error. From a fresh clone, the packages installed, the whole run takes 50 minutes on two
# cores and 18 on six (bench/README.md has the stages and what else the machine ran).
# usage: tools/test.sh [--full | --help]
#   --full  the longer run: every test under AddressSanitizer too, and each fuzzer for
#           FUZZ_SECONDS (there 300).
#   --help  prints this text.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# New build folders use Ninja (setup.sh installs it); an existing one keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
jobs=$(nproc)
full=0
case "${1:-}" in
  "") ;;
  --full) full=1 ;;
  -h | --help) sed -n '2,/^set -e/{/^set -e/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
  *) echo "usage: tools/test.sh [--full | --help]" >&2; exit 2 ;;
esac
fuzz_seconds=${FUZZ_SECONDS:-$((full ? 300 : 30))}
asan_skip="long;threads"
((full)) && asan_skip=""

"$root/tools/setup.sh" --with-ardour --with-muse --with-locale --with-fuzz

echo "== normal build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIN_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== fuzzers"
FUZZ_SECONDS=$fuzz_seconds QUARVIN_WERROR=ON "$root/tools/fuzz.sh"

echo "== sanitizer build"
# A debug build (assertions on) at -O1, which the sanitizers' own guide advises: the
# signal code at -O0 under AddressSanitizer is some ten times slower. Line tables (-g1)
# are all a sanitizer's report needs, and they build faster than full debug information.
# The executables of the labels it leaves out are not built.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUARVIN_SANITIZE=ON -DQUARVIN_BENCH=OFF \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DQUARVIN_SKIP_TEST_LABELS="$asan_skip" -DQUARVIN_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== thread sanitizer build"
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIN_TSAN=ON -DQUARVIN_BENCH=OFF \
  -DQUARVIN_WERROR=ON >/dev/null
cmake --build "$root/build-tsan" -j "$jobs" --target thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads
