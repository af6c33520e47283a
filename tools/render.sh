#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the plug-ins and the command-line host, and
# renders an audio file through Tembrix.
# usage: tools/render.sh [--preset N] [--tempo BPM] [INPUT] [OUTPUT] [-- more quarvin-host options]
#   INPUT defaults to our demo loop (made here), OUTPUT (.wav, .aiff or .flac) to out/tembrix.wav.
#   --preset N  factory preset N (default 0, the straight eighths gate, which a new
#               instance starts on; the list is resources/presets/Tembrix/preset*.inf). The
#               host restores it as a saved state (--load-chunk) before the render: Tembrix
#               has one program, so the host's --program does not reach its presets.
#   --tempo BPM the host's tempo (default 120, the demo loop's).
# The factory presets come from the build; the user folder is out/preferences, so a
# render never touches your own presets. The idle timer follows rendered audio time,
# so the same command gives the same bytes every time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=0
tempo=120
positional=()
extra=()
while (($#)); do
  case "$1" in
    --preset) preset=${2:?--preset takes a number}; shift 2 ;;
    --tempo) tempo=${2:?--tempo takes a BPM}; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '4,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "render.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[[ "$preset" =~ ^[0-9]{1,3}$ ]] || { echo "render.sh: --preset takes a factory preset number (0 to 999)" >&2; exit 2; }
input=${positional[0]:-}
output=${positional[1]:-$root/out/tembrix.wav}

"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target Tembrix quarvin-host quarvin-demo-source \
  tembrix-make-factory-presets >/dev/null

prefs=$root/out/preferences
mkdir -p "$prefs" "$(dirname "$output")"
state=()
if ((10#$preset != 0)); then
  chunk=$root/out/preset$((10#$preset)).chunk
  "$root/build/tools/tembrix-make-factory-presets" --state "$root/build/support" "$((10#$preset))" "$chunk"
  state=(--load-chunk "$chunk")
fi
if [[ -z "$input" ]]; then
  input=$root/out/demo-input.wav
  "$root/build/tools/quarvin-demo-source" "$input"
fi
"$root/build/host/quarvin-host" --support "$root/build/support" --preferences "$prefs" \
  --tempo "$tempo" "${state[@]}" "${extra[@]}" "$root/build/bundles/Tembrix/Tembrix.so" "$input" "$output"
echo "rendered $output (factory preset $preset at $tempo BPM)"
