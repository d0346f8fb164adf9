#!/usr/bin/env bash
# Sets up, builds and starts the program, saying at each step what it does:
# on $DISPLAY, or on a virtual display started here when there is none (the
# window is then not visible; the script says how to look at it and stop it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { printf 'run: %s\n' "$*"; }

# Make's "[ 42%] Building ..." lines as one progress line (rewritten in place
# on a terminal, a line per tenth otherwise); everything goes to the log.
show_progress() {  # show_progress <log>
  local line percent compiled=0 shown=-1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$1"
    case "$line" in *"Building C"*) compiled=$((compiled + 1)) ;; esac
    [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
    percent=${BASH_REMATCH[1]}
    if [ -t 1 ]; then
      printf '\rrun: building %3d%% (%d files compiled)' "$percent" "$compiled"
    elif [ $((percent / 10)) -ne $((shown / 10)) ]; then
      printf 'run: building %3d%% (%d files compiled)\n' "$percent" "$compiled"
    fi
    shown=$percent
  done
  if [ -t 1 ]; then printf '\n'; fi
}

say "step 1/3: checking the Debian packages the build needs (a fresh machine installs them now; that can take several minutes)"
bash scripts/setup.sh

# A display that cannot be opened is said now, not after minutes of building.
if [ -n "${DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
  say "cannot open your display $DISPLAY: no X server answers there (or it turns this user away)."
  say "start this script from a desktop session, or with DISPLAY unset to run on a virtual display."
  exit 1
fi

source scripts/release_build.sh
say "step 2/3: configuring the optimised build in $release_dir"
configure_release_build
say "step 3/3: building the program (full output in build/release.log; the first build takes a few minutes)"
: >build/release.log
set +o pipefail
cmake --build "$release_dir" -j "${QUINTEL_JOBS:-$(nproc)}" --target quintel -- --no-print-directory 2>&1 |
  show_progress build/release.log
status=${PIPESTATUS[0]}
set -o pipefail
if [ "$status" -ne 0 ]; then
  cat build/release.log
  say "the build failed (see above, or build/release.log)"
  exit 1
fi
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
