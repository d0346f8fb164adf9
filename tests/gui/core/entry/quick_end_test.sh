#!/bin/sh
# Runs the program given many times, several at once, beside busy loops that
# starve it, on the display in DISPLAY: every run must end with status 0 and
# its line, never with a signal, and no sanitizer may report anything (its
# reports go to files: one written from a thread whose error stream is not
# the process's would be lost otherwise).
#   quick_end_test.sh <program> <runs> <side by side> <busy loops>
program=$1 runs=$2 width=$3 loops=$4
expected="a stage made"
work=$(mktemp -d)
for tool in ASAN UBSAN TSAN; do
  eval "current=\${${tool}_OPTIONS:-}"
  export "${tool}_OPTIONS=${current:+$current:}log_path=$work/report"
done
busy=""
trap 'kill $busy 2>/dev/null; rm -rf "$work"' EXIT
i=0
while [ $i -lt "$loops" ]; do
  sh -c 'while :; do :; done' &
  busy="$busy $!"
  i=$((i+1))
done
run() {  # run <number>: the program's output, error output and status
  "$program" >"$work/$1.out" 2>"$work/$1.err"
  echo $? >"$work/$1.status"
}
i=0
while [ $i -lt "$runs" ]; do
  batch=""
  while [ $(echo $batch | wc -w) -lt "$width" ] && [ $i -lt "$runs" ]; do
    run $i &
    batch="$batch $!"
    i=$((i+1))
  done
  wait $batch
done
failed=0
i=0
while [ $i -lt "$runs" ]; do
  if [ "$(cat "$work/$i.status")" != 0 ] || [ "$(cat "$work/$i.out")" != "$expected" ]; then
    if [ $failed -eq 0 ]; then
      echo "run $i ended with status $(cat "$work/$i.status"), printed:"
      cat "$work/$i.out"
      echo "and on its error stream:"
      head -c 4000 "$work/$i.err"
    fi
    failed=$((failed+1))
  fi
  i=$((i+1))
done
echo "$failed of $runs runs failed"
reports=$(ls "$work"/report* 2>/dev/null | wc -l)
if [ "$reports" -ne 0 ]; then
  echo "$reports sanitizer reports, the first:"
  head -c 4000 "$(ls "$work"/report* | head -n1)"
fi
[ $failed -eq 0 ] && [ "$reports" -eq 0 ]
