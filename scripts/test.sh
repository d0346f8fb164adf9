#!/usr/bin/env bash
# Sets up, builds and runs every test: an AddressSanitizer + UndefinedBehavior-
# Sanitizer build of everything (and a check that its libraries link one
# way), then a clang ThreadSanitizer build of the tests of threaded code, both
# under a virtual X display of their own, and every fuzz target over its seed
# corpus. The clang build checks the lock annotations on the way; the
# benchmarks are built with the first, to check that they build.
# Each phase is announced, builds show a progress count, and each phase ends
# with its time and the CPU time it took (the sum over all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/progress.sh

jobs=${QUINTEL_JOBS:-$(nproc)}
phases=8
phase=0
say() { printf 'test: %s\n' "$*"; }

# The CPU time of the finished child processes, in milliseconds, from the
# shell's own count (`times`, whose second line is the children's user and
# system time, e.g. "1m2.345s 0m5.678s").
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT
child_cpu_ms() {
  local line user system
  times >"$scratch"
  { read -r line; read -r user system; } <"$scratch"
  cpu_ms=0
  for line in "$user" "$system"; do
    [[ $line =~ ^([0-9]+)m([0-9]+)[.,]([0-9]{3})s$ ]] || continue
    cpu_ms=$((cpu_ms + (10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}) * 1000 + 10#${BASH_REMATCH[3]}))
  done
}
started=$SECONDS
phase_start=$SECONDS
child_cpu_ms
phase_cpu=$cpu_ms
begin() {  # begin <what the phase does>
  phase=$((phase + 1))
  say "phase $phase/$phases: $*"
  phase_start=$SECONDS
  child_cpu_ms
  phase_cpu=$cpu_ms
}
end() {
  child_cpu_ms
  say "phase $phase/$phases done in $((SECONDS - phase_start)) s ($(((cpu_ms - phase_cpu) / 1000)) CPU-seconds)"
}

say "a first run takes about 35 minutes on 2 cores (about 12 on 8) once the packages are installed;"
say "compiler output goes to build/<build>.log, test output is shown for failures only."

begin "checking the Debian packages (a fresh machine installs them now: several minutes)"
bash scripts/setup.sh
end

build() {  # build <dir> <progress label> <configure options...> -- <targets...>
  local dir=$1 label=$2 options=() targets=()
  shift 2
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  targets=("$@")
  cmake -S . -B "$dir" "${options[@]}" >/dev/null
  build_with_progress "$label" "$dir.log" "$dir" -j "$jobs" --target "${targets[@]}"
}

# The benchmarks are not run here, only checked to build: the sanitizer build
# of every library holds them at little cost.
begin "AddressSanitizer + UndefinedBehaviorSanitizer build of the libraries, the program, the tests and the benchmarks"
build build/asan test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTEL_SANITIZE=address \
      -DQUINTEL_BUILD_BENCH=ON -- all
bash scripts/check_library_graph.sh build/asan
end

# Clang builds the ThreadSanitizer side, and on the way checks which lock
# guards what (-Wthread-safety, an error there) in the libraries that share
# state with the window threads.
begin "ThreadSanitizer build (clang) of the tests of threaded code, checking the lock annotations"
build build/tsan test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTEL_SANITIZE=thread \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -- quintel_thread_tests quintel_app_core
end

begin "libFuzzer build of the fuzz targets"
FUZZ_JOBS="$jobs" bash scripts/fuzz.sh build
end

source scripts/xvfb.sh
export QUINTEL_XVFB_LOG="$root/build/xvfb.log"
start_virtual_display
trap 'kill "$QUINTEL_XVFB_PID" 2>/dev/null; wait "$QUINTEL_XVFB_PID" 2>/dev/null; rm -f "$scratch"' EXIT
say "tests run on virtual display $DISPLAY"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

status=0
# The tests that move the pointer (label xinput) run after the others, apart.
run_tests() {  # run_tests <build dir>
  ctest --test-dir "$1" --output-on-failure -j "$jobs" -LE xinput || status=1
}
# An executable's pointer tests share one label (its folder's, with
# "+xinput"), and run one at a time on a virtual display of the label's own,
# so that no other window opens under the pointer they move; the labels run
# side by side, as many at once as there are jobs (more would starve the
# tests that bound how long a blocked call may take). Their output goes to a
# log, shown when one fails.
pointer_labels() {  # pointer_labels <build dir>
  ctest --test-dir "$1" --print-labels | sed -n 's/^ *\([^ ]*+xinput\)$/\1/p'
}
running() {  # running <pids...>: how many of them have not ended
  local pid n=0
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done
  echo "$n"
}
run_pointer_tests() {  # run_pointer_tests <build dirs...>
  local dir label log logs=() pids=()
  for dir in "$@"; do
    for label in $(pointer_labels "$dir"); do
      log="$dir/pointer-tests-${label//+/-}.log"
      rm -f "$log.status"
      while [ "$(running "${pids[@]}")" -ge "$jobs" ]; do sleep 0.2; done
      (
        code=0
        bash scripts/own_display.sh \
          ctest --test-dir "$dir" --output-on-failure -L "^${label//+/\\+}\$" >"$log" 2>&1 || code=$?
        echo "$code" >"$log.status"
      ) &
      pids+=($!)
      logs+=("$log")
    done
  done
  wait "${pids[@]}" || true
  for log in "${logs[@]}"; do
    if [ "$(cat "$log.status" 2>/dev/null)" = 0 ]; then
      say "$(grep -m1 'tests passed' "$log") ($log)"
    else
      cat "$log"
      status=1
    fi
  done
}
begin "the tests under AddressSanitizer + UndefinedBehaviorSanitizer"
run_tests build/asan
end
begin "the tests of threaded code under ThreadSanitizer"
run_tests build/tsan  # holds only the tests of threaded code
end
begin "the tests that move the pointer, each executable's on a display of its own"
run_pointer_tests build/asan build/tsan
end
begin "the fuzz targets over their seed corpora"
FUZZ_PREBUILT=1 bash scripts/fuzz.sh 0 || status=1
end
if ! kill -0 "$QUINTEL_XVFB_PID" 2>/dev/null; then
  echo "the virtual display ended during the tests; its log:"
  cat "$QUINTEL_XVFB_LOG"
  status=1
fi
child_cpu_ms
say "all done in $((SECONDS - started)) s ($((cpu_ms / 1000)) CPU-seconds): $([ $status -eq 0 ] && echo passed || echo FAILED)"
exit $status
