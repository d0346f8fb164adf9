#!/usr/bin/env bash
# Installs, from Debian packages and only when missing, everything the build,
# the program and the tests need.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libx11-dev libxext-dev libxtst-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libboost-dev
  libgl-dev libglu1-mesa-dev libosmesa6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  # The STL benchmark's comparison library and the model readers' independent checks.
  libassimp-dev assimp-utils admesh python3-ezdxf meshlab
  xvfb xauth x11-utils xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
