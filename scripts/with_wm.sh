#!/usr/bin/env bash
# Runs a command on a virtual display of its own under a window manager
# (openbox), for the tests of what our windows do when one runs:
#   with_wm.sh <command> [arguments...]
# QUINTEL_TEST_WM is set for the command. The display and the manager end
# with the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/xvfb.sh"
start_virtual_display

config=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; rm -rf "$config"; kill "$QUINTEL_XVFB_PID" 2>/dev/null; wait "$QUINTEL_XVFB_PID" 2>/dev/null' EXIT
# The manager's own settings, not the user's: no session, no autostart.
XDG_CONFIG_HOME="$config" HOME="$config" openbox --sm-disable >"$config/openbox.log" 2>&1 &
wm=$!
# Running once it names its check window on the root window. No bound but
# the manager's end: a count of sleeps is a wall-clock bound that a busy
# machine reaches while the manager still starts.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "the window manager did not start" >&2
    cat "$config/openbox.log" >&2
    exit 1
  fi
  sleep 0.1
done
export QUINTEL_TEST_WM=openbox
"$@"
