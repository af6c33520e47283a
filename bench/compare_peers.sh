#!/usr/bin/env bash
# CPU cost of Tembrix's factory presets beside peer VST2 plug-ins from Debian's packages,
# all rendered by quarvin-host in one run: the same 60 s stereo 44.1 kHz file (our demo
# loop) in 512-sample blocks; CPU seconds (user + system) per second of audio, and each
# figure as a ratio to the LSP stereo gate and to the LSP stereo artistic delay.
# Installs nothing: peers that are missing are skipped (tools/setup.sh --with-peers
# installs lsp-plugins-vst and zam-plugins). Not run by CI.
# usage: [REPEAT=N] bench/compare_peers.sh [BUILD_DIR]   (default build/, configured and built here)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")  # absolute: the effect takes absolute folders only
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target Tembrix quarvin-host quarvin-demo-source \
  tembrix-make-factory-presets >/dev/null
host=$build/host/quarvin-host
ours=$build/bundles/Tembrix/Tembrix.so
seconds=60
input=$work/demo.wav
"$build/tools/quarvin-demo-source" "$input" "$seconds"
mkdir -p "$work/prefs"

# Where a package put a plug-in, empty when it is not installed.
peer() { dpkg -L "$1" 2>/dev/null | grep -m1 -- "$2" || true; }
gate=$(peer lsp-plugins-vst '/gate-stereo.so$')
artdelay=$(peer lsp-plugins-vst '/art-delay-stereo.so$')
zamdelay=$(peer zam-plugins '/ZamDelay-vst.so$')

# CPU seconds of a render: the least of REPEAT runs (default 3), since other work on the
# machine only ever adds to a run's time.
repeat=${REPEAT:-3}
cpu() {
  local best="" r
  for ((r = 0; r < repeat; ++r)); do
    /usr/bin/time -f '%U %S' -o "$work/time" "$host" --support "$build/support" --preferences "$work/prefs" \
      --tempo 120 --block 512 "$@" "$input" "$work/out.wav" >/dev/null 2>"$work/err" || {
      cat "$work/err" >&2
      echo nan
      return
    }
    best=$(awk -v b="$best" '{ c = $1 + $2; if (b == "" || c < b) b = c; printf "%.3f", b }' "$work/time")
  done
  echo "$best"
}

names=()
costs=()
add() { names+=("$1"); costs+=("$2"); }

[[ -n "$gate" ]] && add "LSP Gate Stereo" "$(cpu "$gate")"
[[ -n "$artdelay" ]] && add "LSP Artistic Delay Stereo" "$(cpu "$artdelay")"
if [[ -n "$zamdelay" ]]; then
  # ZamDelay exports only the old "main" entry: a small forwarder gives it VSTPluginMain.
  cc -shared -fPIC -O2 -o "$work/zamdelay-shim.so" "$root/bench/vst_main_shim.c" -ldl
  add "ZamDelay" "$(QUARVIN_SHIM_TARGET=$zamdelay cpu "$work/zamdelay-shim.so")"
fi
for inf in "$build"/support/Quarvin/Tembrix/preset0[0-9][0-9][0-9].inf; do
  n=$((10#$(basename "$inf" .inf | tr -dc 0-9)))
  name=$(sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$inf")
  "$build/tools/tembrix-make-factory-presets" --state "$build/support" "$n" "$work/preset.chunk"
  add "Tembrix $(printf '%02d' "$n") $name" "$(cpu --load-chunk "$work/preset.chunk" "$ours")"
done

gateCost=""; artCost=""
for i in "${!names[@]}"; do
  [[ "${names[$i]}" == "LSP Gate Stereo" ]] && gateCost=${costs[$i]}
  [[ "${names[$i]}" == "LSP Artistic Delay Stereo" ]] && artCost=${costs[$i]}
done
printf '%-36s %10s %10s %8s %8s %8s\n' "plug-in / preset" "CPU s" "CPU s/s" "x gate" "x delay" "x both"
for i in "${!names[@]}"; do
  awk -v n="${names[$i]}" -v c="${costs[$i]}" -v s="$seconds" -v g="$gateCost" -v a="$artCost" 'BEGIN {
    xg = (g != "" && g > 0) ? sprintf("%.2f", c / g) : "-"
    xa = (a != "" && a > 0) ? sprintf("%.2f", c / a) : "-"
    xb = (g != "" && a != "" && g + a > 0) ? sprintf("%.2f", c / (g + a)) : "-"
    printf "%-36s %10.3f %10.5f %8s %8s %8s\n", n, c, c / s, xg, xa, xb
  }'
done
