#!/usr/bin/env bash
# Compiles a program with the plain compiler and links it by hand against the
# static libraries, as a user without the build system would: no linker
# option beyond the libraries and the system libraries they need. Runs it on
# the display in DISPLAY.
#   2d: stage_2d_program.cpp with the 2D scene graph, the GUI library and the
#       platform layer: the widget put into a 2D stage's scene becomes a 2D
#       item and a frame runs.
#   3d: item_3d_program.cpp with the 3D kernel's libraries as well: widgets
#       become 3D items.
#   without-sides: widget_program.cpp, which realises widgets as 2D and 3D
#       items, with the GUI library and the platform layer only: the link
#       must fail naming both realisations.
# Usage: hand_link_test.sh <2d|3d> <compiler> <source root> <libraries...>
#        [-- compiler flags...]
set -euo pipefail
mode=$1 compiler=$2 root=$3
shift 3
libraries=()
while [[ $# -gt 0 && $1 != -- ]]; do libraries+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
flags=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $mode in
  2d)
    source=stage_2d_program.cpp
    expected='2D widget: added 1, a 2D item 1, at 10 20; frame ran 1' ;;
  3d)
    source=item_3d_program.cpp
    expected='3D panel: a 3D item 1; child: a 3D item 1, at 4 6' ;;
  without-sides) source=widget_program.cpp ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

link() {
  # shellcheck disable=SC2046 # pkg-config prints one word per option
  "$compiler" -std=c++17 "${flags[@]}" -I"$root" "$root/tests/gui/core/link/$source" \
    "${libraries[@]}" $(pkg-config --libs x11 xext xtst xcb xau x11-xcb freetype2 fontconfig egl gl glu) \
    -lpng -ljpeg -lacl -lgmp -pthread -o "$scratch/program" >"$scratch/link.log" 2>&1
}

if [[ $mode == without-sides ]]; then
  if link; then
    echo "FAIL: a program realising widgets as items linked without the 2D and 3D sides"
    exit 1
  fi
  for realisation in as2DItem as3DItem; do
    if ! grep -q "undefined reference to .RyWidget::$realisation()" "$scratch/link.log"; then
      echo "FAIL: the link failed without naming RyWidget::$realisation:"
      cat "$scratch/link.log"
      exit 1
    fi
  done
  echo "the link fails as it should:"
  grep -m 2 "undefined reference" "$scratch/link.log"
  exit 0
fi

if ! link; then
  echo "FAIL: the hand link failed:"
  cat "$scratch/link.log"
  exit 1
fi
status=0
"$scratch/program" >"$scratch/out.txt" || status=$?
if [[ $status -ne 0 || $(cat "$scratch/out.txt") != "$expected" ]]; then
  echo "FAIL: expected"
  echo "$expected"
  echo "and exit status 0, but the program exited with $status and printed"
  cat "$scratch/out.txt"
  exit 1
fi
cat "$scratch/out.txt"
