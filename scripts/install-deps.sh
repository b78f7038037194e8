#!/usr/bin/env bash
# Installs every Debian package the build, the game, the content tool and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git ccache
  clang libclang-rt-dev lld
  libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev libsdl-net1.2-dev libx11-dev zlib1g-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgles1
  liblzo2-dev libsodium-dev libsqlite3-dev libminiupnpc-dev
  libfreetype-dev fonts-dejavu-core fonts-wqy-zenhei
  vorbis-tools
  googletest libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  xvfb xauth xdotool x11-apps imagemagick iproute2 sqlite3
  libgloox-dev libgnutls28-dev prosody openssl
  # Two packaged SDL games the program is measured beside (tests/bench/program_peers.sh).
  ltris pipewalker
)
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
