#!/bin/sh
# Runs the program given where no display can be opened: with no DISPLAY, on
# a local display number no server uses, on that number over TCP, on a host
# whose name does not resolve, and with a name of 100,000 bytes. Each run
# must fail (a status other than 0, not a signal) at once, with one line on
# its error stream naming the display (a name that long cut after 200 bytes).
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A display number no server uses, seen from any file system view of the
# machine (the socket tables show them all), nor over TCP (port 6000 + n).
n=$((200 + $$ % 300))
while grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix || [ -e "/tmp/.X$n-lock" ] ||
      grep -qi ":$(printf '%04X' $((6000 + n))) " /proc/net/tcp /proc/net/tcp6 2>/dev/null; do
  n=$((n+1))
done

status=0
check() {  # check <DISPLAY or "unset"> <expected line>
  if [ "$1" = unset ]; then
    env -u DISPLAY "$program" >"$work/out" 2>"$work/err"
  else
    DISPLAY=$1 "$program" >"$work/out" 2>"$work/err"
  fi
  code=$?
  if [ "$code" -eq 0 ] || [ "$code" -ge 128 ] || [ "$(cat "$work/err")" != "$2" ]; then
    echo "DISPLAY $(printf %s "$1" | head -c 80): exit status $code, error stream:"
    cat "$work/err"
    echo "(expected a failure status and the one line: $(printf %s "$2" | head -c 300))"
    status=1
  fi
}
check unset "quintel: cannot open an X display: DISPLAY is not set"
check ":$n" "quintel: cannot open the X display \":$n\""
check "localhost:$n" "quintel: cannot open the X display \"localhost:$n\""
check "no-such-host.invalid:$n" "quintel: cannot open the X display \"no-such-host.invalid:$n\""
long=$(head -c 100000 /dev/zero | tr '\0' 'x')
check "$long:$n" "quintel: cannot open the X display \"$(printf %s "$long" | head -c 200)...\""
exit $status
