#!/usr/bin/env bash
# Dovrena in Ardour 7, headless, in a song whose metre changes: 120 BPM, two bars of 4/4,
# then 7/8 (metre.lua builds the session). Both echo times of a new instance are turned to
# a bar, and one impulse at -6 dBFS falls on the first beat of the second 7/8 bar: in a
# bounce, its echoes come one 7/8 bar (3.5 beats) apart, measured against Ardour's grid
# (echocheck), as Ardour tells the effect its metre when the effect asks for it. (A host
# asked only for tempo, position and transport tells no metre: the bar would be 4/4's.)
# usage: ardour_metre.sh BUNDLE_SO WORK_DIR ECHOCHECK FATAL_TRACE_SO
# Exit 77 (skipped) when Ardour is not installed. On failure the work folder keeps the logs.
set -u
so=$(readlink -f "$1"); work=$2; echocheck=$3; trace=$(readlink -f "$4")
name=Dovrena
# The impulse's sixteenth on Ardour's grid: beat 11.5, the second 7/8 bar's first.
impulse=46
# A bar on the echo time's control: the division "/4 (1)", the 30th of 37, in its middle.
bar=0.8194444

script="$(dirname "$0")/metre.lua"
session_env=("IMPULSE=$impulse" "TIME=$bar")
# shellcheck source=ardour_session.sh
source "$(dirname "$0")/ardour_session.sh"
action_scripts impulse.lua

run create
grep -qx "time $bar $bar" "$work/create.log" ||
  failed+=("the echo times as set: $(grep '^time' "$work/create.log")")
measure "$echocheck" "a bounce in 7/8: echoes a 7/8 bar apart" --at "$impulse" --beats 3.5 "$work/out/metre.wav"
finish
