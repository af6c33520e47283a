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

script="$(dirname "$0")/render.lua"
session_env=("DRYWET=$drywet")
# shellcheck source=ardour_session.sh
source "$(dirname "$0")/ardour_session.sh"

check() {  # check WHAT ARGS...: gatecheck on the renders
  measure "$gatecheck" "$1" --preset "$preset" "${@:2}"
}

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
same_state && echo "reopened: Dry/Wet $(grep '^drywet' "$work/reopen.log" | cut -d' ' -f2), the same state to the byte"
check "the reopened session's bounce against the one before the save" \
  --depth 6 --same-as "$work/before.levels" --same-db 1 "$work/out/after.wav"
finish
