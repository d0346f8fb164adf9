#!/usr/bin/env bash
# Checks that the libraries link one way: writes the target graph of a
# configured build (cmake --graphviz) and fails when any target reaches
# itself again through the targets it links. CMake accepts such a loop of
# static libraries, so nothing else would report it.
# Usage: scripts/check_library_graph.sh <configured build dir>
set -euo pipefail
build_dir=${1:?usage: $0 <configured build dir>}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --graphviz="$scratch/targets.dot" "$build_dir" >"$scratch/cmake.log" 2>&1 ||
  { cat "$scratch/cmake.log"; exit 1; }
# Each link is a line '"nodeA" -> "nodeB" [ ... ] // a -> b'; tsort takes
# the name pairs and refuses a graph with a loop, naming its members.
sed -n 's|^ *"node[0-9]*" -> "node[0-9]*".*// \(.*\) -> \(.*\)$|\1 \2|p' "$scratch/targets.dot" \
  >"$scratch/links"
if ! tsort "$scratch/links" >/dev/null 2>"$scratch/loops"; then
  echo "the library graph has a cycle:"
  cat "$scratch/loops"
  exit 1
fi
echo "library graph: $(sort -u "$scratch/links" | wc -l) links, no cycle"
