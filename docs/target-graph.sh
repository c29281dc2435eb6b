#!/bin/sh
# Redraws docs/targets.png, the picture of the targets and their links, from
# the build's own description: CMake's --graphviz, then Graphviz's dot (apt-get
# install graphviz; the build itself never needs it).
set -eu
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cp docs/graphviz-options.cmake build/dev/CMakeGraphVizOptions.cmake
mkdir -p build/dev/graph
(cd build/dev && cmake --graphviz=graph/targets.dot . >/dev/null)
# The legend of shapes says less than the one line under the picture.
sed '/^subgraph clusterLegend {/,/^}/d' build/dev/graph/targets.dot |
    dot -Tpng -Gdpi=80 -Grankdir=TB -o docs/targets.png
echo "docs/targets.png"
