#!/usr/bin/env bash
# MusE's plug-in scanner loads a bundle headless and records what the plug-in says of
# each parameter. MusE does not clear the parameter-properties record before asking, so
# every range it records must be the plain 0..1 of a parameter with no flags.
# usage: muse_scan.sh BUNDLE_SO WORK_DIR PARAMETERS
# Exit 77 (skipped) when MusE is not installed.
set -u
so=$(readlink -f "$1"); work=$2; parameters=$3
command -v muse_plugin_scan >/dev/null || { echo "MusE is not installed: skipped"; exit 77; }

rm -rf "$work"; mkdir -p "$work/prefs"
export QUARVIN_PREFERENCES_DIR="$work/prefs" QUARVIN_SUPPORT_DIR="${QUARVIN_SUPPORT_DIR:-$work/support}"
fail() { echo "FAILED: $*"; echo "--- files kept in $work"; tail -n 40 "$work/scan.log" 2>/dev/null; exit 1; }

# The output file must exist before the scan; type 16 is Linux VST.
: >"$work/scan.xml"
timeout 120 muse_plugin_scan -t 16 -p -f "$so" -o "$work/scan.xml" >"$work/scan.log" 2>&1 || fail "the scanner failed"
grep -q "<ctlInports>$parameters</ctlInports>" "$work/scan.xml" || fail "the scanner did not see $parameters parameters"
# Twice, so that a record left with what the previous scan put there would show too.
: >"$work/scan2.xml"
timeout 120 muse_plugin_scan -t 16 -p -f "$so" -o "$work/scan2.xml" >>"$work/scan.log" 2>&1 || fail "the second scan failed"
for f in scan.xml scan2.xml; do
  bad=$(grep -E '<(min|max)>' "$work/$f" | grep -v -E '<min>0</min>|<max>1</max>' | head -n 3)
  [[ -z "$bad" ]] || fail "ranges other than 0..1 in $f: $bad"
done
echo "MusE scanned $parameters parameters, every range 0..1"
