#!/usr/bin/env bash
# Dovrena in Ardour 7, headless: one impulse at -6 dBFS on the first beat of the third bar
# of a 120 BPM session, through a new instance (it starts on the first factory preset, the
# eighth-note echo; dovrena.lua builds the session). Each render is measured against Ardour's
# grid (echocheck): where the dry impulse lands, its level, and the designed echo's time (the
# echo time plus the two samples of the line's read), level and polarity.
#   1. a bounce right after the instance is added: the eighth-note echo;
#   2. both echo times turned to a quarter note and the session saved: a bounce with the
#      quarter-note echo;
#   3. the session closed and opened again in a new process: the times read back as set,
#      the state the host saves is the same to the byte, and a bounce has the quarter-note
#      echo still.
# Ardour takes the effect's latency, the engine's 44-sample frame that it reports as its
# initial delay (the effect's and then the track's latency read 44), but its compensation
# reads what a track plays from disk ahead; the impulse is made inside the track as the
# transport passes its sample, so the dry is heard 44 samples after the grid, and the
# echoes are measured from it.
# Ardour writes the effect's on/off switch on at every instantiation: it must read on.
# usage: ardour_dovrena.sh BUNDLE_SO WORK_DIR ECHOCHECK FATAL_TRACE_SO
# Exit 77 (skipped) when Ardour is not installed. On failure the work folder keeps the logs.
set -u
so=$(readlink -f "$1"); work=$2; echocheck=$3; trace=$(readlink -f "$4")
name=Dovrena
# The impulse's sixteenth on Ardour's grid: beat 8, the first of the third bar.
impulse=32
# The engine's frame, which the effect reports as its initial delay.
frame=44
# A quarter note on the echo time's control (the eighth note is 0.375).
quarter=0.5416667

script="$(dirname "$0")/dovrena.lua"
session_env=("IMPULSE=$impulse" "TIME=$quarter")
# shellcheck source=ardour_session.sh
source "$(dirname "$0")/ardour_session.sh"
action_scripts impulse.lua

check() {  # check WHAT ARGS...: echocheck on the renders
  measure "$echocheck" "$1" --at "$impulse" "${@:2}"
}

run create
grep -qx "latency $frame" "$work/create.log" ||
  failed+=("the effect's latency as Ardour takes it: $(grep '^latency' "$work/create.log")")
check "a bounce of a new instance: the eighth-note echo" --beats 0.5 "$work/out/bounce.wav"
run turn
check "both echo times turned to a quarter note" --beats 1 "$work/out/before.wav"
run reopen
grep -qx "time $quarter $quarter" "$work/reopen.log" ||
  failed+=("the echo times read back after the reopen: $(grep '^time' "$work/reopen.log")")
grep -qx "latency $frame $frame" "$work/reopen.log" ||
  failed+=("the effect's and the track's latency after the reopen: $(grep '^latency' "$work/reopen.log")")
same_state && echo "reopened: the echo times $(grep '^time' "$work/reopen.log" | cut -d' ' -f2-), the same state to the byte"
check "the reopened session's bounce: the quarter-note echo still" --beats 1 "$work/out/after.wav"
finish
