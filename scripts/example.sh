#!/usr/bin/env bash
# Builds levelc and splits the bundled example level into a fresh folder. It builds in a folder
# of its own (build/example), so the test build in build/release keeps its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++

build=build/example
cmake --preset release -B "$build" -DLEVELC_TESTS=OFF >/dev/null
cmake --build "$build" --target levelc

root=$(pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/levelc-example.XXXXXX")
cp examples/level "$out/level"
echo
echo "== levelc d, in $out"
(cd "$out" && "$root/$build/driver/levelc" d)
echo
echo "== the files it wrote"
ls -l "$out"
echo
echo "== the first glow in FSL_GLOWS.ltx"
head -n 5 "$out/FSL_GLOWS.ltx"
