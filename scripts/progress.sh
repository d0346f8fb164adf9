# Sourced by the run and test scripts: builds with a progress count instead of
# make's pages of output, which go to a log.
#   build_with_progress <prefix> <log> <cmake --build arguments...>
# shows make's "[ 42%] Building ..." lines as one line "<prefix>: building
# 42% (17 files compiled)", rewritten in place on a terminal and printed at
# every tenth otherwise; on failure it prints the log and returns non-zero.

show_progress() {  # show_progress <prefix> <log>, reading make's output
  local line percent compiled=0 shown=-1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$2"
    case "$line" in *"Building C"*) compiled=$((compiled + 1)) ;; esac
    [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
    percent=${BASH_REMATCH[1]}
    if [ -t 1 ]; then
      printf '\r%s: building %3d%% (%d files compiled)' "$1" "$percent" "$compiled"
    elif [ $((percent / 10)) -ne $((shown / 10)) ]; then
      printf '%s: building %3d%% (%d files compiled)\n' "$1" "$percent" "$compiled"
    fi
    shown=$percent
  done
  if [ -t 1 ]; then printf '\n'; fi
}

build_with_progress() {
  local prefix=$1 log=$2 status
  shift 2
  : >"$log"
  set +o pipefail
  cmake --build "$@" -- --no-print-directory 2>&1 | show_progress "$prefix" "$log"
  status=${PIPESTATUS[0]}
  set -o pipefail
  if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "$prefix: the build failed (see above, or $log)"
    return 1
  fi
}
