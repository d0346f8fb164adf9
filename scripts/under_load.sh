#!/usr/bin/env bash
# Runs a command while busy loops keep the machine loaded, to see that tests
# hold up on a busy machine (not part of CI):
#   under_load.sh [-n loops] [-r runs] [-k] <command> [arguments...]
# Starts <loops> busy loops (default: 4 per core), runs the command <runs>
# times in a row (default 1), stopping at the first failure (with -k: going
# on, and counting the runs that passed), and ends the loops it started. The
# load average is printed before each run.
set -euo pipefail

loops=$((4 * $(nproc)))
runs=1
keep_going=false
while getopts "n:r:k" opt; do
  case $opt in
    n) loops=$OPTARG ;;
    r) runs=$OPTARG ;;
    k) keep_going=true ;;
    *) echo "usage: $0 [-n loops] [-r runs] [-k] <command> [arguments...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-n loops] [-r runs] [-k] <command> [arguments...]" >&2
  exit 2
fi

busy=()
stop_loops() {
  if [ ${#busy[@]} -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
}
trap stop_loops EXIT
for _ in $(seq 1 "$loops"); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "under_load: $loops busy loops started"
# The load average follows the loops within a minute or so.
sleep "${QUINTEL_LOAD_SETTLE_S:-30}"

passed=0
for run in $(seq 1 "$runs"); do
  echo "under_load: run $run of $runs; $(uptime)"
  if "$@"; then
    passed=$((passed + 1))
    continue
  fi
  echo "under_load: run $run failed"
  $keep_going || exit 1
done
echo "under_load: $passed of $runs runs passed; $(uptime)"
[ "$passed" -eq "$runs" ]
