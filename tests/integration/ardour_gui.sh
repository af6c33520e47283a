#!/usr/bin/env bash
# An editor of ours in Ardour 7's own window, as a user opens it: Ardour's GUI under a private
# X server (Xvfb) on a private JACK server (its dummy driver), a session with the plug-in on a
# track (gui.lua makes it headless first), the mixer shown, the insert's "Edit..." chosen from
# its context menu, the editor's window shot, one knob dragged (Tembrix's Dry/Wet, parameter
# 2, 100 pixels down first, as it starts at its top; Dovrena's Filter Resonance, parameter 5)
# and the session saved, then 60 pixels up and the session saved again: the value Ardour
# saved for that parameter, read from the session file, raised by 0.3 (within 0.01) between
# the two.
#
# Slow (about a minute: Ardour's start, the dialogs) and fragile (it clicks at positions of
# Ardour 7.3's own layout at a 1280 x 1024 screen), so it is not among the tests that ctest
# runs; run it by hand after a build, with either bundle:
#   tests/integration/ardour_gui.sh build/bundles/Tembrix/Tembrix.so WORK_DIR build/tests/integration/libfataltrace.so
#   tests/integration/ardour_gui.sh build/bundles/Dovrena/Dovrena.so WORK_DIR build/tests/integration/libfataltrace.so
# It needs ardour, jackd2, xvfb, xdotool, x11-apps and imagemagick (tools/setup.sh --with-ardour).
# Exit 77 (skipped) when one is missing. The screenshots stay in WORK_DIR/*.png.
set -u
so=$(readlink -f "$1"); work=$(readlink -f "$2"); trace=$(readlink -f "$3")
name=$(basename "$so" .so)
# By plug-in: the parameter dragged, its knob's click centre in the editor, the pixels it is
# dragged down first, and the on/off parameter.
case $name in
  Tembrix) param=2 knob_x=$((35 + 27)) knob_y=$((341 + 25)) down_first=100 onoff=68 ;;
  Dovrena) param=5 knob_x=$((326 + 27)) knob_y=$((376 + 25)) down_first=0 onoff=42 ;;
  *) echo "no editor case for $name"; exit 2 ;;
esac
script="$(dirname "$0")/gui.lua"
session_env=(PARAM="$param" ONOFF="$onoff")
for tool in Xvfb jackd xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
# shellcheck source=ardour_session.sh
source "$(dirname "$0")/ardour_session.sh"

pids=()
cleanup() {  # what this script started, by id, last first
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
}
trap cleanup EXIT

# The editor draws from the bundle's bitmaps, beside the .so that Ardour loads.
cp -r "$(dirname "$so")/Resources" "$work/lxvst/"
run create

# The X server, on a display number it picks.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# A JACK server of its own, on the dummy driver.
server="quarvin-gui-$$"
export JACK_DEFAULT_SERVER=$server
jackd -r -n "$server" -d dummy -r 44100 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
sleep 2

shot() {  # shot NAME [WINDOW]: the screen, or a window, as WORK/NAME.png
  if [[ -n ${2:-} ]]; then xwd -silent -id "$2"; else xwd -silent -root; fi | convert xwd:- "$work/$1.png"
}
window() {  # window NAME SECONDS: the id of the first visible window of that name, when it shows
  local id
  for _ in $(seq $(($2 * 5))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
geometry() {  # geometry WINDOW: sets X Y W H
  eval "$(xdotool getwindowgeometry --shell "$1")"
  X=$X; Y=$Y; W=$WIDTH; H=$HEIGHT
}
click() { xdotool mousemove "$1" "$2" sleep 0.2 click "${3:-1}" sleep 0.5; }
saved_value() {  # the value of the dragged parameter in the saved session
  grep -o "<Controllable [^>]*parameter=\"$param\"/>" "$work/out/sess/sess.ardour" | sed -E 's/.* value="([^"]*)".*/\1/'
}

# Ardour's first-run wizard is for a new user; this home has been here before.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
LXVST_PATH="$work/lxvst" ardour -n -a "$work/out/sess/sess.ardour" >"$work/ardour.log" 2>&1 &
pids+=($!)

# The session was made on the dummy back-end: Ardour warns that the device changed (no
# window manager here: the keys go to the window under the pointer, the dialog at the
# screen's middle), then asks for the audio system: JACK, which is running.
setup=
for _ in $(seq 60); do
  setup=$(window "Audio/MIDI Setup" 1) && break
  xdotool mousemove 640 512 key Return
done
[[ -n "$setup" ]] || { shot no-setup; fail "no Audio/MIDI Setup window (see no-setup.png)"; }
sleep 1
geometry "$setup"
click $((X + 288)) $((Y + 50))      # the audio system's list
click $((X + 240)) $((Y + 72))      # JACK
sleep 1
geometry "$setup"
shot setup
click $((X + W - 69)) $((Y + H - 30))  # "Connect to JACK"
main=$(window "sess - Ardour" 60) || { shot no-session; fail "the session did not open (see no-session.png)"; }
sleep 3
geometry "$main"
xdotool windowfocus --sync "$main" key alt+m
sleep 3
shot mixer
# The strip's first insert: the plug-in, above the fader.
insert_x=$((X + 322)) insert_y=$((Y + 215))
click "$insert_x" "$insert_y" 3
shot menu
# "Edit..." is the menu's second entry (greyed for a plug-in without an editor of its own).
click $((insert_x + 35)) $((insert_y + 26))
sleep 3
own=$(xdotool search --onlyvisible --class Quarvin 2>/dev/null | head -n 1)
[[ -n "$own" ]] || { shot no-editor; fail "Edit... opened no editor (see no-editor.png)"; }
echo "$name's own editor opened from Edit..."
geometry "$own"
echo "its window: ${W}x${H} at ${X},${Y}"
shot editor
kx=$((X + knob_x)) ky=$((Y + knob_y))
drag() {  # drag PIXELS: a press on the knob, moves of 5 pixels (negative: up), a release
  local args=(mousemove "$kx" "$ky" sleep 0.2 mousedown 1) step=5 d
  (($1 < 0)) && step=-5
  for d in $(seq "$step" "$step" "$1"); do args+=(mousemove "$kx" $((ky + d)) sleep 0.03); done
  xdotool "${args[@]}" sleep 0.2 mouseup 1 sleep 1
}
((down_first > 0)) && drag "$down_first"
xdotool windowfocus --sync "$main" key ctrl+s
sleep 3
before=$(saved_value)
drag -60
shot editor-after
xdotool windowfocus --sync "$main" key ctrl+s
sleep 3
after=$(saved_value)
echo "parameter $param: $before saved before, $after saved after"
[[ -n "$before" && -n "$after" ]] || fail "no value of parameter $param in the saved session"
awk -v a="$before" -v b="$after" 'BEGIN { d = b - a - 0.3; exit !(d > -0.01 && d < 0.01) }' ||
  failed+=("the drag raised parameter $param by 0.3")
finish
