#!/usr/bin/env bash
# Installs, from Debian packages and only when missing, everything the build,
# the program and the tests need.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libx11-dev libxext-dev libxtst-dev libxcb1-dev libxau-dev libx11-xcb-dev
  # Loaded by Xlib for cursors; the ThreadSanitizer build links it at start.
  libxcursor1
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libacl1-dev
  # The file systems the save tests make on loop devices: ext2, which
  # reserves nothing, and btrfs, which copies on write.
  e2fsprogs btrfs-progs
  libboost-dev libfast-float-dev
  assimp-utils
  libgl-dev libglu1-mesa-dev libosmesa6-dev
  libegl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The exact plane predicates of the loop tessellation.
  libcgal-dev libgmp-dev libmpfr-dev
  libopenmesh-dev
  clang-14 libclang-rt-14-dev lld
  libpixman-1-dev
  xvfb xauth x11-utils xdotool imagemagick xclip
  uim-xim uim-anthy locales
  openbox
  # The STL benchmark's comparison library and the model readers' independent checks.
  libassimp-dev admesh python3-ezdxf meshlab
)

# One query for all of them (a query per package took seconds on every run);
# a package dpkg has never heard of is simply not in its answer.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The input-method test runs its server and client in a Japanese UTF-8
# locale; the number readers are tested under a locale with a decimal comma.
ensure_locale() {
  command -v localedef >/dev/null || return 0
  local name
  for name in ja_JP de_DE; do
    if ! locale -a 2>/dev/null | grep -qi "^${name}\.utf-\?8\$"; then
      $SUDO localedef -i "$name" -f UTF-8 "$name.UTF-8" || true
    fi
  done
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package needed is installed"
  ensure_locale
  exit 0
fi

echo "setup: ${#missing[@]} packages to install: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
echo "setup: updating the package lists"
$SUDO apt-get update -qq
# apt-get's own lines (Get:, Unpacking, Setting up) show that it is working.
echo "setup: downloading and installing (several minutes on a fresh machine)"
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed"
ensure_locale
