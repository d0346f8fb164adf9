#!/usr/bin/env bash
# Runs a command on a virtual display of its own, which ends with it:
#   own_display.sh <command> [arguments...]
# The test command runs each executable's tests that move the pointer and
# type through it, so that they never move the pointer under another test's
# window and the executables that hold them can run side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The log named by the test command is that of its shared display.
QUINTEL_XVFB_LOG=/dev/null
source "$root/scripts/xvfb.sh"
start_virtual_display
"$@"
