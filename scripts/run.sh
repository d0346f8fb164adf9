#!/usr/bin/env bash
# Sets up, builds and starts the program: on $DISPLAY, or on a virtual display
# started here when there is none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
source scripts/release_build.sh
configure_release_build
cmake --build build/release -j "${QUINTEL_JOBS:-$(nproc)}" --target quintel -- --no-print-directory >build/release.log 2>&1 || { cat build/release.log; exit 1; }

program=build/release/app/quintel

source scripts/xvfb.sh
if [ -z "${DISPLAY:-}" ]; then
  start_virtual_display
  echo "No \$DISPLAY: running on a virtual display ($DISPLAY) started for it."
fi
"$program"
