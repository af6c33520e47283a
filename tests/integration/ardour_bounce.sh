#!/usr/bin/env bash
# A bounce repeats: one of our effects in Ardour 7, headless, in a session of our test signal
# (the same samples on every pass) at 133 BPM in 7/8 and 95 BPM from the third bar, the
# effect's general level automated (bounce.lua builds it). Two exports in the process that
# created the session, two more after the session was saved, closed and opened again in a
# new process: all four the same, sample for sample (bouncecheck), as a control such as
# Debian's ZamDelay gives in its place. Ardour switches the effect off and on around each
# export and plays from the start after as many standing blocks as its timing makes.
# Ardour writes the effect's on/off switch on at every instantiation: it must read on.
# usage: ardour_bounce.sh BUNDLE_SO WORK_DIR BOUNCECHECK FATAL_TRACE_SO LEVEL ONOFF
#   LEVEL, ONOFF: the effect's general level and on/off switch, as host parameters.
# Exit 77 (skipped) when Ardour is not installed. On failure the work folder keeps the logs.
set -u
so=$(readlink -f "$1"); work=$2; bouncecheck=$3; trace=$(readlink -f "$4")
name=$(basename "$so" .so)

script="$(dirname "$0")/bounce.lua"
session_env=("LEVEL=$5" "ONOFF=$6")
# shellcheck source=ardour_session.sh
source "$(dirname "$0")/ardour_session.sh"
action_scripts signal.lua
mkdir -p "$XDG_CONFIG_HOME/ardour7/export"
cp "$(dirname "$0")/float-wav.format" "$XDG_CONFIG_HOME/ardour7/export/quarvin-float-wav.format"
cp "$(dirname "$0")/float-wav.preset" "$XDG_CONFIG_HOME/ardour7/export/quarvin-float-wav.preset"

same() {  # same WHAT REFERENCE OTHER: the two renders the same, sample for sample
  echo "$1:"
  "$bouncecheck" "$work/$2" "$work/$3" >"$work/check.log" 2>&1
  local status=$?
  sed 's/^/  /' "$work/check.log"
  [[ $status -eq 0 ]] || failed+=("$1")
}

run create
run reopen
same "two bounces in a row, in the process that made the session" out/first.wav out/second.wav
same "the first bounce after a save, a close and a reopen in a new process" out/first.wav out/reopened.wav
same "two bounces in a row after the reopen" out/reopened.wav out/again.wav
finish
