#!/usr/bin/env bash
# Tembrix in Ardour 7, headless, heard as a user hears it: Ardour's noise through the effect
# as a new instance starts (its starting preset, the effect on), at 120 BPM and then 90 BPM
# from beat 16 (render.lua builds the session). The level of every sixteenth of Ardour's own
# grid is set against the windows of the starting preset's gate (gatecheck):
#   1. a bounce right after the instance is added, before and after the tempo change;
#   2. a recording, by a second track, of the first one's output while the transport rolls,
#      with a new instance inserted into a bar mid-roll: from its first sixteenth on, and
#      after the tempo change; sixteenth for sixteenth as loud as in the bounce;
#   3. the Dry/Wet control turned and the session saved, closed and opened again in a new
#      process: the control reads back as set, the state the host saves is the same to the
#      byte, and a bounce sounds as the one before the save, sixteenth for sixteenth.
# Ardour writes the effect's on/off switch on at every instantiation: it must read on.
# usage: ardour_render.sh BUNDLE_SO WORK_DIR GATECHECK FATAL_TRACE_SO PRESET
#   PRESET: the preset file a new instance starts on (from the build's support folder).
# Exit 77 (skipped) when Ardour is not installed. On failure the work folder keeps the logs.
set -u
so=$(readlink -f "$1"); work=$2; gatecheck=$3; trace=$(readlink -f "$4"); preset=$5
name=Tembrix
drywet=0.75

lib=$(dirname "$(dpkg -L ardour 2>/dev/null | grep '/ardour-vst-scanner$' | head -n 1)")
if [[ ! -x "$lib/ardour-vst-scanner" ]] || ! command -v ardour7-lua >/dev/null; then
  echo "Ardour 7 is not installed: skipped"; exit 77
fi

rm -rf "$work"; mkdir -p "$work/home" "$work/prefs" "$work/lxvst"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export QUARVIN_PREFERENCES_DIR="$work/prefs" QUARVIN_SUPPORT_DIR="${QUARVIN_SUPPORT_DIR:-$work/support}"
fail() { echo "FAILED: $*"; echo "--- logs kept in $work"; tail -n 40 "$work"/*.log 2>/dev/null; exit 1; }

# Ardour caches a scan by path and modification time in whole seconds, and counts a scan
# that falls in the same second as the file's last change as stale: copy this build, wait a
# second, scan it.
cp "$so" "$work/lxvst/"
sleep 1.1
LD_LIBRARY_PATH="$lib" "$lib/ardour-vst-scanner" -f "$work/lxvst/$(basename "$so")" >"$work/scan.log" 2>&1 ||
  fail "the VST scanner refused $so"
grep -q "Found Plugin" "$work/scan.log" || fail "the VST scanner found no plug-in in $so"

# Ardour 7.3's headless session now and then corrupts its own heap around an export and
# dies: glibc aborts ("double free or corruption", "free(): invalid next size",
# "munmap_chunk(): invalid pointer", "corrupted size vs. prev_size") or, once in a while,
# faults inside free. The frames put it in the export's channels as they are freed (free
# under ~PortExportChannel or ~ExportFormatBase, under ~ExportProfileManager, as Lua
# collects the SimpleExport), and at times inside the export itself. Under valgrind the same
# session runs clean (no error, our effect's reads and writes included). Measured with
# sessions of two exports each: a pass-through plug-in of 95 parameters and nothing else dies
# the same way about as often as ours (5 sessions in 20, ours 6 in 20; an earlier count had
# 11 and 3 in 30), Ardour's noise generator alone never (none in 20). A session opened
# from disk dies in a third to a half of its exports, whether its recorded track plays or
# not.
# Such a death is retried, up to twelve attempts a phase: inside an export or its
# collection (render.lua marks them), an abort with glibc's heap message or a fault inside
# the C library, with no frame of our bundle on the stack (fatal_trace, preloaded, shows
# the frames). Any other failure fails. Each attempt's log is kept.
heap='double free or corruption|free\(\): invalid|munmap_chunk\(\)|corrupted size|malloc\(\): |malloc_consolidate\(\)'
ardour_death() {  # ardour_death STATUS LOG: the death above?
  local status=$1 log=$2
  grep -E '^(step|export):' "$log" | tail -n 1 | grep -qE '^export: (running|collecting)' || return 1
  grep -qF "/$(basename "$so") (" "$log" && return 1
  case $status in
    134) grep -qE "$heap" "$log" ;;
    139) grep -qE '^fatal signal 11 at [^ ]*/libc\.so' "$log" ;;
    *) return 1 ;;
  esac
}
run() {  # run PHASE: one ardour7-lua session
  local phase=$1 attempt=1 status
  while :; do
    if [[ $phase == create ]]; then
      rm -rf "$work/out"; mkdir -p "$work/out"
    else  # from the session as the phase before saved it, whatever an attempt left
      rm -rf "$work/out/sess"; cp -a "$work/saved-$previous" "$work/out/sess"
    fi
    OUT="$work/out" PHASE=$phase PLUGIN=$name DRYWET=$drywet LXVST_PATH="$work/lxvst" LD_PRELOAD="$trace" \
      timeout 300 ardour7-lua "$(dirname "$0")/render.lua" >"$work/$phase.log" 2>&1
    status=$?
    cp "$work/$phase.log" "$work/$phase-attempt$attempt.log"
    if [[ $status -eq 0 ]] && grep -q '^closed$' "$work/$phase.log"; then
      [[ $(grep -c '^onoff' "$work/$phase.log") -gt 0 && $(grep '^onoff' "$work/$phase.log" | grep -cvx 'onoff 1.0') -eq 0 ]] ||
        failed+=("the effect on in the $phase phase: $(grep '^onoff' "$work/$phase.log" | tr '\n' ' ')")
      cp -a "$work/out/sess" "$work/saved-$phase"
      previous=$phase
      return 0
    fi
    if ardour_death $status "$work/$phase.log" && [[ $attempt -lt 12 ]]; then
      echo "ardour7-lua ($phase) died in an export (status $status, $(grep -oE "$heap|^fatal signal.*" "$work/$phase.log" | head -n 1)), attempt $attempt: retrying"
      attempt=$((attempt + 1))
      continue
    fi
    fail "ardour7-lua ($phase) failed with status $status after '$(grep -E '^(step|export):' "$work/$phase.log" | tail -n 1)'"
  done
}

# Runs gatecheck with its arguments and shows what it measured; a check that fails is
# named at the end, after every other has run.
failed=()
check() {  # check WHAT ARGS...
  local what=$1; shift
  echo "$what:"
  "$gatecheck" --grid "$work/out/grid.txt" --preset "$preset" "$@" >"$work/check.log" 2>&1
  local status=$?
  sed 's/^/  /' "$work/check.log"
  [[ $status -eq 0 ]] || failed+=("$what")
}

previous=
run create
# The tempo changes at sixteenth 64 (beat 16).
change=$(awk '$1 == 64 { print $2 }' "$work/out/grid.txt")
[[ -n "$change" ]] || fail "no tempo change in the grid"
check "a bounce of a new instance, at 120 BPM" --to "$change" --save "$work/bounce-120.levels" "$work/out/bounce.wav"
check "the same bounce after the change to 90 BPM" --from "$change" --save "$work/bounce-90.levels" "$work/out/bounce.wav"
read -r offset left right <"$work/out/recording.txt" || fail "no recording"
inserted=$(cat "$work/out/inserted.txt")
# The new instance plays from the block after the insert returned, at the latest (Ardour's
# blocks are 1024 samples): from the first whole sixteenth a block past that, it is heard on
# the grid and, sixteenth for sixteenth, as loud as in the bounce.
check "inserted while the transport rolls, from its first sixteenth, as the bounce" \
  --offset "$offset" --from "$((inserted + 2048))" --to "$change" --same-as "$work/bounce-120.levels" --same-db 1 "$left" "$right"
check "the same instance after the change to 90 BPM, still rolling, as the bounce" \
  --offset "$offset" --from "$change" --same-as "$work/bounce-90.levels" --same-db 1 "$left" "$right"

run turn
check "Dry/Wet at $drywet, before the save" --depth 6 --save "$work/before.levels" "$work/out/before.wav"

run reopen
grep -qx "drywet $drywet" "$work/reopen.log" ||
  failed+=("Dry/Wet read back after the reopen: $(grep '^drywet' "$work/reopen.log")")
chunk() { grep -o '<chunk[^>]*>[^<]*</chunk>' "$1"; }
if [[ $(chunk "$work/saved-turn/sess.ardour" | wc -l) -ne 1 ]]; then
  failed+=("one saved state in the session")
elif [[ "$(chunk "$work/saved-turn/sess.ardour")" != "$(chunk "$work/out/sess/reopened.ardour")" ]]; then
  failed+=("the state saved after the reopen the same as the one saved before")
else
  echo "reopened: Dry/Wet $(grep '^drywet' "$work/reopen.log" | cut -d' ' -f2), the same state to the byte"
fi
check "the reopened session's bounce against the one before the save" \
  --depth 6 --same-as "$work/before.levels" --same-db 1 "$work/out/after.wav"
if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}"
  echo "--- logs kept in $work"
  exit 1
fi
echo "passed"
