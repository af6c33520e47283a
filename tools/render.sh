#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds both plug-ins and the command-line host, and
# renders an audio file through Tembrix or Dovrena.
# usage: tools/render.sh [--plugin NAME] [--preset N] [--tempo BPM] [INPUT] [OUTPUT] [-- more quarvin-host options]
#        tools/render.sh --list-presets
#   --plugin    Tembrix (default) or Dovrena.
#   INPUT defaults to our demo loop (made here), OUTPUT (.wav, .aiff or .flac) to out/<name>.wav.
#   --preset N  factory preset N (default 0, which a new instance starts on: Tembrix's
#               straight eighths gate, Dovrena's eighth echo). The host restores it as a
#               saved state (--load-chunk) before the render: each plug-in has one
#               program, so the host's --program does not reach its presets.
#   --tempo BPM the host's tempo (default 120, the demo loop's).
#   --list-presets  each plug-in's factory presets by number and name (the ones the build
#               puts in its bundle, from resources/presets/<Name>/).
# The render goes on after the input while the effect may still sound (an echo's repeats),
# keeping a second after the last sound, and at most 30 s: `-- --tail SEC` sets that longest
# tail, `-- --tail 0` renders the input's length exactly. Both plug-ins say nothing of their
# tails, so every echo within it is in the file (a plug-in that says is heard until the output
# has stayed under -90 dBFS as long as the longest echo can take: two of the song's longest
# bars at its slowest tempo, or its own tail); a tail cut there is said when a longer one would
# or may give another file (the output still sounded in the file's last second, sounds again
# later, or the render stopped listening before that wait was over).
# The output is 32-bit float in WAV or AIFF, which keeps peaks over full scale; a 16- or
# 24-bit output (`-- --bits 16`, or any FLAC) clips them, and the host says how many.
# The factory presets come from the build; the user folder is out/preferences, so a
# render never touches your own presets. The idle timer follows rendered audio time,
# so the same command gives the same bytes every time. Both bundles and both preset tools
# are built (build/bundles/<Name>/), ready for the README's install line.
# The output (its name, its folder, not the input) and the input are checked before the set-up
# and the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# New build folders use Ninja (setup.sh installs it); an existing one keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

usage() {
  echo "usage: tools/render.sh [--plugin NAME] [--preset N] [--tempo BPM] [INPUT] [OUTPUT] [-- more quarvin-host options]" >&2
  echo "       tools/render.sh --list-presets      (tools/render.sh --help tells more)" >&2
}
fail() {
  echo "render.sh: $1" >&2
  usage
  exit 2
}

# A plug-in's factory presets, "N<TAB>name" a line in number order, from the preset
# folder the build copies into its bundle.
presets() {
  local inf
  for inf in "$root/resources/presets/$1"/preset[0-9][0-9][0-9][0-9].inf; do
    [[ -f "$inf" ]] || continue
    printf '%d\t%s\n' "$((10#$(basename "$inf" .inf | tr -dc 0-9)))" \
      "$(sed -n 's/^!NOM_PRESET#\(.*\)#\r\{0,1\}$/\1/p' "$inf")"
  done
}
listPresets() {
  printf '%s factory presets:\n' "$1"
  presets "$1" | awk -F'\t' '{ printf "  %3d  %s\n", $1, $2 }'
}

plugin=Tembrix
preset=0
tempo=120
list=0
positional=()
extra=()
while (($#)); do
  case "$1" in
    --plugin | --preset | --tempo) (($# >= 2)) || fail "$1 needs a value" ;;&
    --plugin) plugin=$2; shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    --tempo) tempo=$2; shift 2 ;;
    --list-presets) list=1; shift ;;
    --) shift; extra=("$@"); break ;;
    -h | --help) sed -n '2,/^set -e/{/^set -e/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) fail "unknown option $1" ;;
    *) positional+=("$1"); shift ;;
  esac
done
if ((list)); then
  listPresets Tembrix
  listPresets Dovrena
  exit 0
fi
case "${plugin,,}" in
  tembrix) plugin=Tembrix ;;
  dovrena) plugin=Dovrena ;;
  *) fail "--plugin takes Tembrix or Dovrena, not '$plugin'" ;;
esac
lower=${plugin,,}
if ((${#positional[@]} > 2)); then
  fail "too many arguments: INPUT and OUTPUT, then '${positional[2]}' (a name with spaces goes in quotes)"
fi
count=$(presets "$plugin" | wc -l)
((count > 0)) || { echo "render.sh: no factory presets in $root/resources/presets/$plugin" >&2; exit 2; }
if ! [[ "$preset" =~ ^[0-9]{1,4}$ ]] || ((10#$preset >= count)); then
  echo "render.sh: --preset takes a number from 0 to $((count - 1)) for $plugin, not '$preset':" >&2
  listPresets "$plugin" >&2
  exit 2
fi
preset=$((10#$preset))
[[ "$tempo" =~ ^[0-9]{1,3}([.][0-9]+)?$ && ! "$tempo" =~ ^0*([.][0-9]*)?$ ]] ||
  fail "--tempo takes a tempo in BPM (1 to 999), not '$tempo'"
input=${positional[0]:-}
output=${positional[1]:-$root/out/$lower.wav}
demo=$root/out/demo-input.wav
# Whether two paths name one file: the same file, or the same place for one not made yet.
same() {
  [[ "$1" -ef "$2" ]] || [[ "$(realpath -m -- "$1")" == "$(realpath -m -- "$2")" ]]
}
# What the host would refuse only once built and loaded is refused here, before the set-up
# and the build: an output whose name gives no format it writes (a device such as /dev/null
# is written as WAV), in a folder that is not there (but out/, which this script makes) or
# takes no file, or that is the input; an input that is not there, is a folder or cannot be
# read.
if [[ -d "$output" ]]; then
  echo "render.sh: cannot write the output '$output': it is a folder" >&2
  exit 3
fi
folder=$(dirname -- "$output")
if [[ ! -d "$folder" ]] && ! same "$folder" "$root/out"; then
  echo "render.sh: cannot write the output '$output': no folder '$folder'" >&2
  exit 3
fi
if [[ -d "$folder" && ! -w "$folder" && ! ( -e "$output" && ! -f "$output" ) ]]; then
  echo "render.sh: cannot write the output '$output': the folder '$folder' takes no new file" >&2
  exit 3
fi
name=${output##*/}
case "${name,,}" in
  ?*.wav | ?*.wave | ?*.aif | ?*.aiff | ?*.flac) ;;
  *) [[ -e "$output" && ! -f "$output" ]] ||
    fail "the output '$output' names no format the host writes: end its name in .wav, .aiff or .flac" ;;
esac
if [[ -n "$input" && ( ! -e "$input" || -d "$input" || ! -r "$input" ) ]]; then
  if [[ -d "$input" ]]; then why="it is a folder"; elif [[ -e "$input" ]]; then why="no permission"; else why="no such file"; fi
  echo "render.sh: cannot read the input '$input': $why" >&2
  exit 3
fi
if same "${input:-$demo}" "$output"; then
  fail "the output '$output' is the input '${input:-$demo}': writing it would destroy the input"
fi

"$root/tools/setup.sh"
# The build shows its progress (Ninja's one line on a terminal); only what changed is
# built again on later runs.
[[ -f "$root/build/CMakeCache.txt" ]] ||
  echo "render.sh: building the plug-ins and the host in build/ (the first time takes a few minutes)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target Tembrix Dovrena quarvin-host quarvin-demo-source \
  tembrix-make-factory-presets dovrena-make-factory-presets

prefs=$root/out/preferences
mkdir -p "$prefs"
state=()
if ((preset != 0)); then
  chunk=$root/out/$lower-preset$preset.chunk
  "$root/build/tools/$lower-make-factory-presets" --state "$root/build/support" "$preset" "$chunk"
  state=(--load-chunk "$chunk")
fi
if [[ -z "$input" ]]; then
  input=$demo
  "$root/build/tools/quarvin-demo-source" "$input"
fi
"$root/build/host/quarvin-host" --support "$root/build/support" --preferences "$prefs" \
  --tempo "$tempo" "${state[@]}" "${extra[@]}" "$root/build/bundles/$plugin/$plugin.so" "$input" "$output"
echo "rendered $output ($plugin, factory preset $preset at $tempo BPM)"
