#!/usr/bin/env bash
# Runs the program on a virtual display of its own for a moment and saves
# its window as a PNG (default docs/screenshot.png), the one the README shows.
# Usage: scripts/screenshot.sh [output.png] [seconds to let it run]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
output=${1:-docs/screenshot.png}
seconds=${2:-2}

program=${QUINTEL_PROGRAM:-build/release/app/quintel}
if [ -z "${QUINTEL_PROGRAM:-}" ]; then
  source scripts/release_build.sh
  configure_release_build
  cmake --build build/release -j 3 --target quintel -- --no-print-directory >build/release.log 2>&1 || { cat build/release.log; exit 1; }
fi

source scripts/xvfb.sh
start_virtual_display
"$program" &
pid=$!
sleep "$seconds"
# The frame stands at (300, 300) and is 512 x 554.
import -display "$DISPLAY" -window root -crop 512x554+300+300 +repage "$output"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "saved $output"
