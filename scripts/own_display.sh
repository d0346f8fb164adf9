#!/usr/bin/env bash
# Runs a command on a virtual display of its own, which ends with it:
#   own_display.sh <command> [arguments...]
# The tests that move the pointer and type go through it (CMake makes it their
# launcher), so that they never move the pointer under another test's window
# and the executables that hold them can run side by side. Listing a test
# executable's tests (--gtest_list_tests) needs no display and starts none.
set -euo pipefail
if [ "${2:-}" = --gtest_list_tests ]; then exec "$@"; fi
root=$(cd "$(dirname "$0")/.." && pwd)
# The log named by the test command is that of its shared display.
QUINTEL_XVFB_LOG=/dev/null
source "$root/scripts/xvfb.sh"
start_virtual_display
"$@"
