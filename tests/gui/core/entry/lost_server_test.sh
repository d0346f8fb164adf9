#!/bin/sh
# Runs the program given on a server of its own, ends the server under it and
# checks that the program ends by itself with the status of a lost display
# (1; not a signal, nor the shell's 126 or 127 for a program it could not
# start), with one line on its error stream.
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A display number no server uses, seen from any file system view of the
# machine (the socket table shows them all).
n=$((200 + $$ % 300))
while grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix || [ -e "/tmp/.X$n-lock" ]; do n=$((n+1)); done
Xvfb ":$n" -displayfd 3 -screen 0 640x480x24 -nolisten tcp -ac 3>"$work/display" >/dev/null 2>&1 &
server=$!
# The waits have no bound of their own: each ends when what it waits for
# comes or its process ends, and the test runner's timeout ends a hang (a
# count of sleeps is a wall-clock bound that a busy machine reaches while the
# program still starts).
while [ ! -s "$work/display" ] && kill -0 "$server" 2>/dev/null; do sleep 0.1; done
if [ ! -s "$work/display" ]; then echo "the server did not start"; exit 1; fi
DISPLAY=":$(head -n1 "$work/display")" "$program" >"$work/out" 2>"$work/err" &
app=$!
while ! grep -q running "$work/out" 2>/dev/null && kill -0 "$app" 2>/dev/null; do sleep 0.1; done
sleep 0.3
kill "$server"
wait "$server"
wait "$app"
status=$?
cat "$work/err"
lines=$(wc -l <"$work/err")
if [ "$status" -ne 1 ]; then echo "exit status $status, not 1"; exit 1; fi
if [ "$lines" -ne 1 ]; then echo "$lines lines on the error stream, not one"; exit 1; fi
exit 0
