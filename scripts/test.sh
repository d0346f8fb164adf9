#!/usr/bin/env bash
# Sets up, builds and runs every test: an AddressSanitizer + UndefinedBehavior-
# Sanitizer build of everything (and a check that its libraries link one
# way), then a ThreadSanitizer build of the tests of threaded code, both under
# a virtual X display of their own, and every fuzz target over its seed corpus.
# A clang build of the GUI libraries checks the lock annotations on the way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

jobs=$(nproc)
build() {  # build <dir> <sanitizer> <target>
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTEL_SANITIZE="$2" >/dev/null
  cmake --build "$1" -j "$jobs" --target "$3" -- --no-print-directory >"$1.log" 2>&1 || { cat "$1.log"; exit 1; }
}

build build/asan address all
bash scripts/check_library_graph.sh build/asan
build build/tsan thread quintel_thread_tests
# Clang checks which lock guards what (-Wthread-safety, an error there): an
# unoptimised build of the libraries that share state with the window threads.
cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
      -DCMAKE_CXX_COMPILER=clang++-14 -DQUINTEL_BUILD_TESTS=OFF -DQUINTEL_BUILD_BENCH=OFF >/dev/null
cmake --build build/clang -j "$jobs" --target quintel_app_core quintel_kernel_render -- --no-print-directory \
      >build/clang.log 2>&1 || { cat build/clang.log; exit 1; }

source scripts/xvfb.sh
export QUINTEL_XVFB_LOG="$root/build/xvfb.log"
start_virtual_display
echo "tests run on virtual display $DISPLAY"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

status=0
# Tests that move the shared pointer run one at a time after the others, so
# that no other test's window opens under the pointer they move.
run_tests() {  # run_tests <build dir> [ctest label options...]
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" -LE xinput || status=1
  ctest --test-dir "$dir" --output-on-failure "$@" -L xinput || status=1
}
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
run_tests build/asan
echo "== ThreadSanitizer build (threaded code)"
run_tests build/tsan  # holds only the tests of threaded code
echo "== Fuzz targets over their seed corpora"
FUZZ_JOBS="$jobs" bash scripts/fuzz.sh 0 || status=1
if ! kill -0 "$QUINTEL_XVFB_PID" 2>/dev/null; then
  echo "the virtual display ended during the tests; its log:"
  cat "$QUINTEL_XVFB_LOG"
  status=1
fi
exit $status
