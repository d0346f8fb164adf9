#!/usr/bin/env bash
# Compiles read_stl_program.cpp with the plain compiler and links it by hand
# against the kernel's static libraries, as a user without the build system
# would: no linker option beyond the libraries and what they need.
#   full:            solid, formats, shapes and core: the program links, and
#                    the face set and the solid both read the file.
#   without-formats: the formats library left out: the link must fail and
#                    name a symbol of that library (zm_Formats), never give a
#                    program whose reads quietly answer false.
# Usage: hand_link_test.sh <full|without-formats> <compiler> <source root>
#        <solid lib> <formats lib> <shapes lib> <core lib> [compiler flags...]
set -euo pipefail
mode=$1 compiler=$2 root=$3 solid=$4 formats=$5 shapes=$6 core=$7
shift 7
flags=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $mode in
  full) libraries=("$solid" "$formats" "$shapes" "$core") ;;
  without-formats) libraries=("$solid" "$shapes" "$core") ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

link() {
  "$compiler" -std=c++17 "${flags[@]}" -I"$root" "$root/tests/kernel/formats/link/read_stl_program.cpp" \
    "${libraries[@]}" -lpng -ljpeg -lacl -lgmp -pthread -o "$scratch/program" >"$scratch/link.log" 2>&1
}

if [[ $mode == without-formats ]]; then
  if link; then
    echo "FAIL: the program linked without the formats library"
    exit 1
  fi
  if ! grep -q "undefined reference to .zm_Formats::" "$scratch/link.log"; then
    echo "FAIL: the link failed without naming a zm_Formats symbol:"
    cat "$scratch/link.log"
    exit 1
  fi
  echo "the link fails as it should:"
  grep -m 3 "undefined reference" "$scratch/link.log"
  exit 0
fi

if ! link; then
  echo "FAIL: the hand link failed:"
  cat "$scratch/link.log"
  exit 1
fi
"$scratch/program" "$scratch/tetrahedron.stl" >"$scratch/out.txt"
expected='face set: read 1, 4 vertices, 4 faces
solid: read 1, 4 vertices, 6 edges, 4 loops'
if [[ $(cat "$scratch/out.txt") != "$expected" ]]; then
  echo "FAIL: expected"
  echo "$expected"
  echo "but the program printed"
  cat "$scratch/out.txt"
  exit 1
fi
cat "$scratch/out.txt"
