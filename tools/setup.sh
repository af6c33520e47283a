#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo render need, when
# they are missing. With --with-ardour it also installs Ardour, the real host in which the
# integration tests play Tembrix in a session (its gate against Ardour's grid in a bounce,
# across a tempo change and inserted while the transport rolls, and a save and reopen) and
# Dovrena in another (its echo of an impulse, and a save and reopen), with a private JACK
# server and ImageMagick for the script that opens Tembrix's editor in Ardour's own window;
# with --with-locale a comma-decimal locale (de_DE.UTF-8), so that the tests can show that
# files are written and read the same way whatever the locale; with --with-fuzz clang and
# its sanitizer and libFuzzer runtimes, for tools/fuzz.sh; with --with-peers the VST2
# plug-ins that bench/compare_peers.sh measures ours against (LSP and ZAM plug-ins); with
# --with-muse MusE, whose plug-in scanner the integration tests also load our plug-ins in.
set -euo pipefail

want_locale=0
pkgs=(cmake g++ make ninja-build mold pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev
      libcairo2-dev libpango1.0-dev libjpeg-dev fonts-liberation
      dpf-source libx11-dev libasound2-dev xvfb xdotool x11-apps)
for arg in "$@"; do
  case "$arg" in
    --with-ardour) pkgs+=(ardour jackd2 imagemagick) ;;
    --with-muse) pkgs+=(muse) ;;
    --with-locale) pkgs+=(locales); want_locale=1 ;;
    --with-fuzz) pkgs+=(clang libclang-rt-14-dev) ;;
    --with-peers) pkgs+=(lsp-plugins-vst zam-plugins) ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Another package manager (often the system's own updates on a freshly booted machine)
# may hold apt's locks: installing waits for it (DPkg::Lock::Timeout); the package lists'
# lock has no such wait, so their update is tried again every 5 s, up to the same 10 minutes.
lock_wait=600
update_lists() {
  local waited=0 out
  until out=$($sudo apt-get -o DPkg::Lock::Timeout=$lock_wait update 2>&1); do
    if ! grep -q "Could not get lock" <<<"$out" || ((waited >= lock_wait)); then
      echo "$out" >&2
      return 1
    fi
    ((waited == 0)) && echo "setup.sh: another package manager is at work; waiting for it (up to $((lock_wait / 60)) minutes)"
    sleep 5
    waited=$((waited + 5))
  done
  echo "$out"
}

if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  echo "setup.sh: installing ${missing[*]}"
  update_lists
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=$lock_wait install -y --no-install-recommends \
    "${missing[@]}"
fi

if ((want_locale)) && ! locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$'; then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
