#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/<stem>.cpp -> fuzz_<stem>) into build/fuzz
# and runs them.
#
#   scripts/fuzz.sh [seconds] [stem...]
#   scripts/fuzz.sh build [stem...]
#
# With seconds > 0 every named target (all of them by default) fuzzes for that
# long, one after the other; new inputs go to build/fuzz/corpus/<stem>/ (the
# seeds in fuzz/corpus/<stem>/ are only read) and crashing inputs to
# build/fuzz/artifacts/<stem>/. With seconds 0 each target runs over its seed
# corpus once and stops: the check that scripts/test.sh makes. With "build"
# the targets are built and not run.
# FUZZ_JOBS sets the build's parallelism (default 3); FUZZ_ARGS adds libFuzzer
# options (e.g. FUZZ_ARGS="-jobs=1 -max_len=65536"); FUZZ_PREBUILT=1 skips the
# build, so that several runs of this script can fuzz side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/progress.sh

seconds=${1:-60}
shift || true
build=$root/build/fuzz

stems=("$@")
if [ ${#stems[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do
    [ -e "$source" ] || continue
    stems+=("$(basename "$source" .cpp)")
  done
fi
if [ ${#stems[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
if [ -z "${FUZZ_PREBUILT:-}" ]; then
  cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  targets=()
  for stem in "${stems[@]}"; do targets+=("fuzz_$stem"); done
  build_with_progress fuzz "$build.log" "$build" -j "${FUZZ_JOBS:-3}" --target "${targets[@]}" || exit 1
fi
if [ "$seconds" = build ]; then exit 0; fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for stem in "${stems[@]}"; do
  seeds="$root/fuzz/corpus/$stem"
  mkdir -p "$seeds"
  if [ "$seconds" -le 0 ]; then
    echo "== fuzz_$stem over its $(ls "$seeds" | wc -l) seeds"
    # The check of the test command is bounded by the processor time of the
    # whole run (SIGXCPU), not by libFuzzer's wall-clock timeout per input,
    # which a busy machine reaches while a seed is still read: every seed
    # takes a fraction of a second, a reader that loops spends the bound.
    prlimit --cpu=300:310 "$build/fuzz_$stem" -runs=0 -timeout=0 "$seeds" \
      >"$build/fuzz_$stem.seeds.log" 2>&1 ||
      { cat "$build/fuzz_$stem.seeds.log"; status=1; }
  else
    corpus="$build/corpus/$stem"
    artifacts="$build/artifacts/$stem/"
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz_$stem for ${seconds}s (log: $build/fuzz_$stem.log)"
    # Run inside a folder of its own: with -jobs libFuzzer writes fuzz-<job>.log there.
    # The timeout is on the wall clock (libFuzzer has no other), so a fuzzing
    # session wants a quiet machine: an input read for ten seconds there is a
    # finding.
    mkdir -p "$build/work/$stem"
    # shellcheck disable=SC2086
    (cd "$build/work/$stem" &&
     "$build/fuzz_$stem" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$artifacts" \
         ${FUZZ_ARGS:-} "$corpus" "$seeds") >"$build/fuzz_$stem.log" 2>&1 || status=1
    tail -n 3 "$build/fuzz_$stem.log"
    for log in "$build/work/$stem"/fuzz-*.log; do
      [ -e "$log" ] && tail -n 1 "$log"
    done
    if [ -n "$(ls -A "$artifacts")" ]; then
      echo "fuzz_$stem found: $(ls "$artifacts")"
      status=1
    fi
  fi
done
exit $status
