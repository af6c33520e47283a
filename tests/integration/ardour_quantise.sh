#!/usr/bin/env bash
# Dovrena's manual stop and start in Ardour 7, headless, quantised to the next bar line: a
# song in 3/4 at 120 BPM (quantise.lua builds the session), noise through Offbeat Echoes
# with "Next Bar" (the state the preset tool makes, given to the saved instance), wet only
# and one echo; "Manual Stop" automated at 1.0 s and "Manual Start" at 5.0 s as a user
# draws them (Ardour writes each request a few times, never back to 0, and tells its
# position rounded to its ticks). In the bounce the echoes stop after the 1.5 s bar line
# and come back only from the 6.0 s line on (startcheck).
# usage: ardour_quantise.sh BUNDLE_SO WORK_DIR STARTCHECK FATAL_TRACE_SO MAKE_PRESETS SUPPORT_DIR
# Exit 77 (skipped) when Ardour is not installed. On failure the work folder keeps the logs.
set -u
so=$(readlink -f "$1"); work=$2; startcheck=$3; trace=$(readlink -f "$4"); make_presets=$5; support=$6
name=Dovrena
offbeat=12
# QUANTIZE_START_STOP, word 683 of each settings zone (zone A from byte 4, zone B from 4144).
quantise=(2736 6876)

script="$(dirname "$0")/quantise.lua"
session_env=("STOP=1.0" "START=5.0")
# shellcheck source=ardour_session.sh
source "$(dirname "$0")/ardour_session.sh"

run create
# Offbeat Echoes, its start and stop quantised to the next bar ("Next Bar", 1.0), as the
# saved instance's state.
"$make_presets" --state "$support" "$offbeat" "$work/state.chunk" >"$work/state.log" 2>&1 ||
  fail "the preset tool made no state"
for offset in "${quantise[@]}"; do
  printf '\x00\x00\x80\x3f' | dd of="$work/state.chunk" bs=1 seek="$offset" conv=notrunc status=none
done
state=$(base64 -w0 "$work/state.chunk")
saved="$work/saved-create/sess.ardour"
[[ $(grep -c '<chunk[^>]*>[^<]*</chunk>' "$saved") -eq 1 ]] || fail "one saved state in the session"
sed -i "s#\(<chunk[^>]*>\)[^<]*\(</chunk>\)#\1$state\2#" "$saved"
run automate
echo "a bounce in 3/4, stopped at 1.0 s and started at 5.0 s:"
"$startcheck" "$work/out/quantise.wav" 1.5 6.0 0.75 >"$work/check.log" 2>&1
status=$?
sed 's/^/  /' "$work/check.log"
[[ $status -eq 0 ]] || failed+=("the echoes wait for the bar lines")
finish
