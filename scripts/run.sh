#!/usr/bin/env bash
# Sets up, builds and starts the program, saying at each step what it does:
# on $DISPLAY, or on a virtual display started here when there is none (the
# window is then not visible; the script says how to look at it and stop it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { printf 'run: %s\n' "$*"; }

say "step 1/3: checking the Debian packages the build needs (a fresh machine installs them now; that can take several minutes)"
bash scripts/setup.sh

# A display that cannot be opened is said now, not after minutes of building.
if [ -n "${DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
  say "cannot open your display $DISPLAY: no X server answers there (or it turns this user away)."
  say "start this script from a desktop session, or with DISPLAY unset to run on a virtual display."
  exit 1
fi

source scripts/release_build.sh
source scripts/progress.sh
say "step 2/3: configuring the optimised build in $release_dir"
configure_release_build
say "step 3/3: building the program (full output in build/release.log; the first build takes a few minutes)"
build_with_progress run build/release.log "$release_dir" -j "${QUINTEL_JOBS:-$(nproc)}" --target quintel ||
  exit 1
program=$release_dir/app/quintel
say "built $program"

source scripts/xvfb.sh
if [ -n "${DISPLAY:-}" ]; then
  say "starting the program on your display $DISPLAY."
  say "close its window (the x on its caption bar) or press Ctrl+C here to stop it."
else
  start_virtual_display
  say "there is no \$DISPLAY (no desktop in this session), so the program runs on a"
  say "VIRTUAL display $DISPLAY (Xvfb) started for it: its window is not visible anywhere."
  say "  to look at it, from another terminal:"
  say "    import -display $DISPLAY -window root -crop 512x554+300+300 +repage shot.png"
  say "  to run it where you can see it, start this script from a desktop session (with \$DISPLAY set)."
  say "  press Ctrl+C here to stop it; the virtual display ends with it."
fi
"$program"
