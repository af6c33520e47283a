#!/usr/bin/env bash
# CPU cost of Tembrix's and Dovrena's factory presets beside peer VST2 plug-ins from Debian's packages,
# all rendered by quarvin-host in one run from the same stereo 44.1 kHz file (our demo
# loop, 60 s) in 512-sample blocks, each peer set to do work like ours (see bench/README.md).
#
# How it measures:
# - CPU time of each render process, user + system, in microseconds from the kernel's
#   accounting of the reaped child (bench/cputime.c: wait4's rusage).
# - The host's own cost (reading and writing the files) is taken off: every figure is net
#   of a render through a pass-through plug-in (the host tests' gain plug-in at unity
#   gain), measured in the same run.
# - So is what loading a plug-in costs (its instance, its files, the host's start): each
#   plug-in also renders a hundredth of a second, and that render's cost (shown as "load
#   ms") is taken off its long render's, the pass-through's the same way.
# - REPEAT renders of every plug-in (default 7), all of them in one random order, so that
#   a burst of load on the machine falls on different plug-ins; each figure is the least
#   of its renders (other work only ever adds to a render's time).
# The build folder is used as it is configured (its build type included); a folder with
# no configuration yet gets the project's defaults. Installs nothing: peers that are
# missing are skipped (tools/setup.sh --with-peers installs lsp-plugins-vst and
# zam-plugins). Not run by CI.
# usage: [REPEAT=N] [AUDIO_SECONDS=S] bench/compare_peers.sh [BUILD_DIR]   (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
build=$(realpath -m "${1:-$root/build}")  # absolute: the effect takes absolute folders only
repeat=${REPEAT:-7}
seconds=${AUDIO_SECONDS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" >/dev/null
# Our plug-ins: every one whose bundle the build has a target for.
ours=()
targetList=$(cmake --build "$build" --target help)
for name in Tembrix Dovrena; do
  # (Make lists "... NAME", Ninja "NAME: TYPE".)
  if grep -qxE "(\.\.\. )?$name(: .*)?" <<<"$targetList"; then ours+=("$name"); fi
done
targets=()
for name in "${ours[@]}"; do targets+=("$name" "${name,,}-make-factory-presets" "${name,,}_factory_presets"); done
cmake --build "$build" -j 2 --target "${targets[@]}" quarvin-host quarvin-demo-source >/dev/null
buildType=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
host=$build/host/quarvin-host
input=$work/demo.wav
"$build/tools/quarvin-demo-source" "$input" "$seconds"
mkdir -p "$work/prefs"

cc -O2 -o "$work/cputime" "$root/bench/cputime.c"
# The pass-through: the host tests' gain plug-in, whose default gain is 1.
c++ -std=c++20 -O2 -shared -fPIC -I"$root" -o "$work/passthrough.so" "$root/tests/host/fixtures/gain_plugin.cpp"

# Where a package put a plug-in, empty when it is not installed.
peer() { dpkg -L "$1" 2>/dev/null | grep -m1 -- "$2" || true; }
gate=$(peer lsp-plugins-vst '/gate-stereo.so$')
slapback=$(peer lsp-plugins-vst '/slap-delay-stereo.so$')
artdelay=$(peer lsp-plugins-vst '/art-delay-stereo.so$')
zamdelay=$(peer zam-plugins '/ZamDelay-vst.so$')

# A parameter's index by its name, as the plug-in lists them (empty when it has none).
param() { "$host" --list-params "$1" 2>/dev/null | awk -F'\t' -v n="$2" '$2 == n { print $1; exit }'; }

# The jobs: a name, then the host's arguments one per line (before the input and output).
names=()
job() {
  local k=${#names[@]}
  names+=("$1")
  shift
  printf '%s\n' "$@" >"$work/job$k"
}
# Options setting a plug-in's parameters by name (NAME=VALUE, normalised values), or
# nothing and a warning when one is missing (the plug-in then runs at its defaults).
settings() {
  local plugin=$1 out=() pair index
  shift
  for pair in "$@"; do
    index=$(param "$plugin" "${pair%%=*}")
    if [[ -z "$index" ]]; then
      echo "warning: $(basename "$plugin") has no parameter ${pair%%=*}; left at its defaults" >&2
      return
    fi
    out+=(--param "0:$index:${pair#*=}")
  done
  printf '%s\n' "${out[@]}"
}

job "pass-through (host alone)" "$work/passthrough.so"
# The gate at its defaults.
[[ -n "$gate" ]] && job "LSP Gate Stereo" "$gate"
# One tap in time mode, 250 ms, with its equaliser on.
if [[ -n "$slapback" ]]; then
  mapfile -t opts < <(settings "$slapback" dm0=0.5 dt0=0.25 eq0=1)
  job "LSP Slap-back Stereo (1 tap, EQ)" "${opts[@]}" "$slapback"
fi
# One delay line on, half a bar of its first tempo (120 BPM: 1 s); a line without a
# reference to a tempo or another line stays silent.
if [[ -n "$artdelay" ]]; then
  mapfile -t opts < <(settings "$artdelay" on0=1 tref0=0.125 treff0=0.25)
  job "LSP Artistic Delay Stereo (1 line)" "${opts[@]}" "$artdelay"
fi
if [[ -n "$zamdelay" ]]; then
  # ZamDelay exports only the old "main" entry: a small forwarder gives it VSTPluginMain.
  # Its defaults: 160 ms, a 6 kHz low-pass, half wet.
  cc -shared -fPIC -O2 -o "$work/zamdelay-shim.so" "$root/bench/vst_main_shim.c" -ldl
  job "ZamDelay" "$work/zamdelay-shim.so"
fi
# Every factory preset of each of ours, as the state a host saves with it loaded.
for plugin in "${ours[@]}"; do
  lower=${plugin,,}
  for inf in "$build"/support/Quarvin/"$plugin"/preset0[0-9][0-9][0-9].inf; do
    [[ -f "$inf" ]] || continue
    n=$((10#$(basename "$inf" .inf | tr -dc 0-9)))
    name=$(sed -n 's/^!NOM_PRESET#\(.*\)#$/\1/p' "$inf")
    "$build/tools/$lower-make-factory-presets" --state "$build/support" "$n" "$work/$lower$n.chunk"
    job "$plugin $(printf '%02d' "$n") $name" --load-chunk "$work/$lower$n.chunk" "$build/bundles/$plugin/$plugin.so"
  done
done

load() { cut -d' ' -f1-3 /proc/loadavg; }
loadBefore=$(load)
# Every render of every job, in one random order.
# Every render of every job, the whole input (L) and a hundredth of a second (S), in one
# random order.
for k in "${!names[@]}"; do
  for ((r = 0; r < repeat; ++r)); do echo "$k L"; echo "$k S"; done
done | shuf >"$work/order"
: >"$work/times"
export QUARVIN_SHIM_TARGET=$zamdelay
while read -r k length; do
  mapfile -t args <"$work/job$k"
  # The whole input and no more: the host's default would render on into the effects' tails.
  if [[ $length == S ]]; then args=(--length 0.01 "${args[@]}"); else args=(--tail 0 "${args[@]}"); fi
  if us=$("$work/cputime" "$host" --support "$build/support" --preferences "$work/prefs" --tempo 120 --block 512 \
    "${args[@]}" "$input" "$work/out.wav" 2>"$work/err" </dev/null | tail -n 1); then
    echo "$k$length $us" >>"$work/times"
  else
    echo "warning: a render of ${names[$k]} failed:" >&2
    cat "$work/err" >&2
  fi
done <"$work/order"
loadAfter=$(load)

echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1); build type: ${buildType:-none}"
echo "load average (1, 5, 15 min): $loadBefore before, $loadAfter after; $repeat renders each of $seconds s"
# The least and the median of each job's renders in ms, then the table.
sort -k1,1 -k2,2n "$work/times" | awk '
  { t[$1] = t[$1] " " $2 }
  END { for (k in t) { n = split(substr(t[k], 2), v, " "); printf "%s %.3f %.3f\n", k, v[1] / 1000, v[int((n + 1) / 2)] / 1000 } }
' >"$work/least"
for k in "${!names[@]}"; do echo "${names[$k]}"; done >"$work/names"
awk -v s="$seconds" '
  FNR == NR { name[FNR - 1] = $0; next }
  { least[$1] = $2; median[$1] = $3 }
  END {
    host = least["0L"] - least["0S"]
    for (k in name) {
      if (!((k "L") in least) || !((k "S") in least)) continue
      net[k] = least[k "L"] - least[k "S"] - host
      if (name[k] == "LSP Gate Stereo") gate = net[k]
      if (name[k] ~ /^LSP Slap-back/) slap = net[k]
      if (name[k] ~ /^LSP Artistic Delay/) art = net[k]
      if (name[k] == "ZamDelay") zam = net[k]
    }
    printf "%-40s %9s %7s %8s %8s %9s %7s %7s %7s %7s %7s\n", "plug-in / preset", "render ms", "spread", "load ms", "net ms",
      "net ms/s", "x gate", "x slap", "x art", "x zam", "x g+art"
    for (k = 0; k in name; ++k) {
      if (!(k in net)) { printf "%-40s %9s\n", name[k], "failed"; continue }
      l = least[k "L"]
      spread = l > 0 ? sprintf("%.1f%%", 100 * (median[k "L"] / l - 1)) : "-"
      own = k > 0 ? net[k] : host
      xg = gate > 0 && k > 0 ? sprintf("%.2f", own / gate) : "-"
      xs = slap > 0 && k > 0 ? sprintf("%.2f", own / slap) : "-"
      xa = art > 0 && k > 0 ? sprintf("%.2f", own / art) : "-"
      xz = zam > 0 && k > 0 ? sprintf("%.2f", own / zam) : "-"
      xb = gate + art > 0 && k > 0 ? sprintf("%.2f", own / (gate + art)) : "-"
      printf "%-40s %9.1f %7s %8.1f %8.1f %9.3f %7s %7s %7s %7s %7s\n", name[k], l, spread, least[k "S"], own, own / s, xg, xs,
        xa, xz, xb
    }
  }' "$work/names" "$work/least"
