#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the plug-ins and the command-line host, and
# renders an audio file through Tembrix.
# usage: tools/render.sh [INPUT] [OUTPUT.wav] [-- more quarvin-host options]
#   INPUT defaults to our demo loop (made here), OUTPUT to out/tembrix.wav.
# The factory presets come from the build; the user folder is out/preferences, so a
# render never touches your own presets. The idle timer follows rendered audio time,
# so the same command gives the same bytes every time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
input=${1:-}
output=${2:-$root/out/tembrix.wav}
[[ $# -gt 2 && "$3" == "--" ]] && extra=("${@:4}") || extra=()

"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target Tembrix quarvin-host quarvin-demo-source >/dev/null

mkdir -p "$root/out/preferences" "$(dirname "$output")"
if [[ -z "$input" ]]; then
  input=$root/out/demo-input.wav
  "$root/build/tools/quarvin-demo-source" "$input"
fi
"$root/build/host/quarvin-host" --support "$root/build/support" --preferences "$root/out/preferences" \
  --tempo 120 "${extra[@]}" "$root/build/bundles/Tembrix/Tembrix.so" "$input" "$output"
echo "rendered $output"
