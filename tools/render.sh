#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the plug-ins and the command-line host, and
# renders an audio file through Tembrix or Dovrena.
# usage: tools/render.sh [--plugin NAME] [--preset N] [--tempo BPM] [INPUT] [OUTPUT] [-- more quarvin-host options]
#   --plugin    Tembrix (default) or Dovrena.
#   INPUT defaults to our demo loop (made here), OUTPUT (.wav, .aiff or .flac) to out/<name>.wav.
#   --preset N  factory preset N (default 0, which a new instance starts on: Tembrix's
#               straight eighths gate, Dovrena's eighth echo; the lists are
#               resources/presets/<Name>/preset*.inf). The host restores it as a saved
#               state (--load-chunk) before the render: each plug-in has one program, so
#               the host's --program does not reach its presets.
#   --tempo BPM the host's tempo (default 120, the demo loop's).
# The factory presets come from the build; the user folder is out/preferences, so a
# render never touches your own presets. The idle timer follows rendered audio time,
# so the same command gives the same bytes every time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
plugin=Tembrix
preset=0
tempo=120
positional=()
extra=()
while (($#)); do
  case "$1" in
    --plugin) plugin=${2:?--plugin takes Tembrix or Dovrena}; shift 2 ;;
    --preset) preset=${2:?--preset takes a number}; shift 2 ;;
    --tempo) tempo=${2:?--tempo takes a BPM}; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '4,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "render.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
case "${plugin,,}" in
  tembrix) plugin=Tembrix ;;
  dovrena) plugin=Dovrena ;;
  *) echo "render.sh: --plugin takes Tembrix or Dovrena" >&2; exit 2 ;;
esac
lower=${plugin,,}
[[ "$preset" =~ ^[0-9]{1,3}$ ]] || { echo "render.sh: --preset takes a factory preset number (0 to 999)" >&2; exit 2; }
input=${positional[0]:-}
output=${positional[1]:-$root/out/$lower.wav}

"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target "$plugin" quarvin-host quarvin-demo-source \
  "$lower-make-factory-presets" >/dev/null

prefs=$root/out/preferences
mkdir -p "$prefs" "$(dirname "$output")"
state=()
if ((10#$preset != 0)); then
  chunk=$root/out/$lower-preset$((10#$preset)).chunk
  "$root/build/tools/$lower-make-factory-presets" --state "$root/build/support" "$((10#$preset))" "$chunk"
  state=(--load-chunk "$chunk")
fi
if [[ -z "$input" ]]; then
  input=$root/out/demo-input.wav
  "$root/build/tools/quarvin-demo-source" "$input"
fi
"$root/build/host/quarvin-host" --support "$root/build/support" --preferences "$prefs" \
  --tempo "$tempo" "${state[@]}" "${extra[@]}" "$root/build/bundles/$plugin/$plugin.so" "$input" "$output"
echo "rendered $output ($plugin, factory preset $preset at $tempo BPM)"
