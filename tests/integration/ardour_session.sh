# shellcheck shell=bash disable=SC2154
# Sourced by the shell scripts that run one of our effects in Ardour 7, headless: finds
# Ardour (exit 77, skipped, when it is not installed), sets up the work folder as a home of
# its own, copies the bundle where Ardour's VST scanner finds it and scans it, and runs the
# phases of a session script (each in a process of its own, retried when Ardour itself dies
# in an export; session.lua holds what the session scripts share).
# The sourcing script sets, before it sources this file:
#   so       the bundle's .so (absolute)        work   the work folder (emptied first)
#   trace    fatal_trace's .so (absolute)       name   the effect's name as Ardour lists it
#   script   the session script (.lua)
# and, before each run, session_env: more VAR=value settings for the session script
# (hence SC2154 off above: the sourcing script assigns what this file reads).
# It names every check that failed in the array failed; fail stops at once.
failed=()
previous=
lib=$(dirname "$(dpkg -L ardour 2>/dev/null | grep '/ardour-vst-scanner$' | head -n 1)")
if [[ ! -x "$lib/ardour-vst-scanner" ]] || ! command -v ardour7-lua >/dev/null; then
  echo "Ardour 7 is not installed: skipped"; exit 77
fi

rm -rf "$work"; mkdir -p "$work/home" "$work/prefs" "$work/lxvst"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export QUARVIN_PREFERENCES_DIR="$work/prefs" QUARVIN_SUPPORT_DIR="${QUARVIN_SUPPORT_DIR:-$work/support}"
fail() { echo "FAILED: $*"; echo "--- logs kept in $work"; tail -n 40 "$work"/*.log 2>/dev/null; exit 1; }
# Lua scripts of this folder that a session script loads by name, in Ardour's scripts folder.
action_scripts() {  # action_scripts FILE.lua...
  mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
  local f
  for f in "$@"; do cp "$(dirname "$0")/$f" "$XDG_CONFIG_HOME/ardour7/scripts/"; done
}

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
# "munmap_chunk(): invalid pointer", "corrupted size vs. prev_size", "malloc assertion
# failure in _int_malloc") or, once in a while,
# faults inside free (a segmentation fault, or a bus error under ExportGraphBuilder::reset).
# The frames put it in the export's channels as they are freed (free under
# ~PortExportChannel or ~ExportFormatBase, under ~ExportProfileManager, as Lua collects the
# SimpleExport), and at times inside the export itself. Under valgrind the same session runs
# clean (no error, our effect's reads and writes included). Measured with sessions of two
# exports each: a pass-through plug-in of 95 parameters and nothing else dies the same way
# about as often as ours (5 sessions in 20, ours 6 in 20; an earlier count had 11 and 3 in
# 30), Ardour's noise generator alone never (none in 20). A session opened from disk dies in
# a third to a half of its exports, whether its recorded track plays or not.
# Such a death is retried, up to twelve attempts a phase: inside an export or its
# collection (session.lua marks them), an abort with glibc's heap message or a fault
# (segmentation or bus) inside the C library, with no frame of our bundle on the stack
# (fatal_trace, preloaded, shows the frames). Any other failure fails. Each attempt's log
# is kept.
heap='double free or corruption|free\(\): invalid|munmap_chunk\(\)|corrupted size|malloc\(\): |malloc_consolidate\(\)|malloc assertion failure'
ardour_death() {  # ardour_death STATUS LOG: the death above?
  local status=$1 log=$2
  grep -E '^(step|export):' "$log" | tail -n 1 | grep -qE '^export: (running|collecting)' || return 1
  grep -qF "/$(basename "$so") (" "$log" && return 1
  case $status in
    134) grep -qE "$heap" "$log" ;;
    139) grep -qE '^fatal signal 11 at [^ ]*/libc\.so' "$log" ;;
    135) grep -qE '^fatal signal 0?7 at [^ ]*/libc\.so' "$log" ;;  # a bus error inside free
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
    env "${session_env[@]}" OUT="$work/out" PHASE="$phase" PLUGIN="$name" LXVST_PATH="$work/lxvst" LD_PRELOAD="$trace" \
      timeout 300 ardour7-lua "$script" >"$work/$phase.log" 2>&1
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

# Runs a checker on the renders with Ardour's grid and the checker's arguments and shows
# what it measured; a check that fails is named at the end, after every other has run.
measure() {  # measure CHECKER WHAT ARGS...
  local checker=$1 what=$2; shift 2
  echo "$what:"
  "$checker" --grid "$work/out/grid.txt" "$@" >"$work/check.log" 2>&1
  local status=$?
  sed 's/^/  /' "$work/check.log"
  [[ $status -eq 0 ]] || failed+=("$what")
}

# The effect's state as the turn phase saved the session and as the reopen phase saved it
# again: one state in each, the same to the byte.
same_state() {
  local chunk='<chunk[^>]*>[^<]*</chunk>' before="$work/saved-turn/sess.ardour" after="$work/out/sess/reopened.ardour"
  if [[ $(grep -o "$chunk" "$before" | wc -l) -ne 1 ]]; then
    failed+=("one saved state in the session")
    return 1
  fi
  if [[ "$(grep -o "$chunk" "$before")" != "$(grep -o "$chunk" "$after")" ]]; then
    failed+=("the state saved after the reopen the same as the one saved before")
    return 1
  fi
}

finish() {  # every failed check named, the logs kept; else "passed"
  if ((${#failed[@]})); then
    printf 'FAILED: %s\n' "${failed[@]}"
    echo "--- logs kept in $work"
    exit 1
  fi
  echo "passed"
}
