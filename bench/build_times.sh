#!/usr/bin/env bash
# What building costs: a cold build of the whole tree (tests and benchmarks included, as
# the test command's first build) in a fresh clone of the given commit (default HEAD), its
# wall time and CPU use, then the rebuild after touching one file of the signal library.
# usage: bench/build_times.sh [COMMIT] [JOBS]   (JOBS default: the number of cores)
# No compiler cache takes part (CCACHE_DISABLE). Pin it to cores with taskset to compare
# two commits on one machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
jobs=${2:-$(nproc)}
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
export CCACHE_DISABLE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/tree"
git -C "$work/tree" checkout -q "$commit"
cd "$work/tree"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIN_WERROR=ON >/dev/null
TIMEFORMAT="cold build: %R s wall, %U s user + %S s system"
time cmake --build build -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }
sleep 1
touch algo/Communs/Delay/LigneDelai.cpp
TIMEFORMAT="rebuild after touching algo/Communs/Delay/LigneDelai.cpp: %R s wall, %U s user + %S s system"
time cmake --build build -j "$jobs" >"$work/rebuild.log" 2>&1 || { tail -n 30 "$work/rebuild.log"; exit 1; }
echo "executables linked again: $(grep -c 'Linking CXX executable' "$work/rebuild.log")"
