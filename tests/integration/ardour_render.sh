#!/usr/bin/env bash
# Loads a bundle in Ardour 7 headless: its VST scanner must accept the .so, and a session
# must render noise through it to a WAV file that wavstat then checks.
# usage: ardour_render.sh BUNDLE_SO PLUGIN_NAME WORK_DIR WAVSTAT SECONDS PARAMS CHECK...
#   CHECK: arguments handed to wavstat after the file (see wavstat.cpp).
# Exit 77 (skipped) when Ardour is not installed. On failure the work folder keeps the logs.
set -u
so=$(readlink -f "$1"); name=$2; work=$3; wavstat=$4; seconds=$5; params=$6; shift 6

lib=$(dirname "$(dpkg -L ardour 2>/dev/null | grep '/ardour-vst-scanner$' | head -n 1)")
if [[ ! -x "$lib/ardour-vst-scanner" ]] || ! command -v ardour7-lua >/dev/null; then
  echo "Ardour 7 is not installed: skipped"; exit 77
fi

rm -rf "$work"; mkdir -p "$work/home" "$work/out" "$work/prefs"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export QUARVIN_PREFERENCES_DIR="$work/prefs" QUARVIN_SUPPORT_DIR="${QUARVIN_SUPPORT_DIR:-$work/support}"
fail() { echo "FAILED: $*"; echo "--- logs kept in $work"; tail -n 40 "$work"/*.log 2>/dev/null; exit 1; }

# Ardour caches scans by absolute path and modification time: scan this build now.
LD_LIBRARY_PATH="$lib" "$lib/ardour-vst-scanner" -f "$so" >"$work/scan.log" 2>&1 || fail "the VST scanner refused $so"
grep -q "Found Plugin" "$work/scan.log" || fail "the VST scanner found no plug-in in $so"

# Ardour 7.3's headless session aborts now and then in its export teardown when a
# plug-in has many parameters (a trivial 95-parameter plug-in does it too, about one
# run in three): such an abort is retried, and every attempt's log is kept.
attempt=1
while :; do
  rm -rf "$work/out"; mkdir -p "$work/out"
  OUT="$work/out" PLUGIN="$name" SECONDS_TO_RENDER="$seconds" PARAMS="$params" LXVST_PATH="$(dirname "$so")" \
    timeout 300 ardour7-lua "$(dirname "$0")/render.lua" >"$work/render.log" 2>&1
  status=$?
  cp "$work/render.log" "$work/render-attempt$attempt.log"
  [[ $status -eq 0 ]] && break
  if [[ $status -ge 128 && $status -ne 137 && $attempt -lt 5 ]]; then
    echo "ardour7-lua died by signal $((status - 128)) on attempt $attempt: retrying"
    attempt=$((attempt + 1))
    continue
  fi
  fail "ardour7-lua failed with status $status"
done
grep -q "run_export:.*true" "$work/render.log" || fail "the export did not run"
[[ -f "$work/out/render.wav" ]] || fail "no rendered file"
"$wavstat" "$work/out/render.wav" "$@" >"$work/check.log" 2>&1 || fail "the rendered file does not pass: $(cat "$work/check.log")"
cat "$work/check.log"
echo "passed"
