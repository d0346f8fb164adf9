#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks in the optimised build that the
# program runs from (build/release): every bench/bench_*.cpp, or only those
# named, e.g.
#   bash scripts/bench.sh bench_face_set_to_solid bench_gl_shapes
# Extra Google Benchmark options go in BENCH_ARGS. A benchmark with a speed
# goal prints its ratio to the reference it is measured against.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
source scripts/release_build.sh
configure_release_build
dir=$release_dir

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for src in bench/bench_*.cpp; do names+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$dir" -j "${QUINTEL_JOBS:-$(nproc)}" --target "${names[@]}" -- --no-print-directory \
  >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }

# Some benchmarks open windows or GL contexts: give them a display.
source scripts/xvfb.sh
if [ -z "${DISPLAY:-}" ]; then start_virtual_display; fi

status=0
for name in "${names[@]}"; do
  echo "== $name"
  "$dir/bench/$name" ${BENCH_ARGS:-} || status=1
done
exit $status
