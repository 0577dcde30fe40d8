#!/usr/bin/env bash
# Builds levelc and splits the bundled example level into a fresh folder.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++

cmake --preset release -DLEVELC_TESTS=OFF >/dev/null
cmake --build --preset release --target levelc

root=$(pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/levelc-example.XXXXXX")
cp examples/level "$out/level"
echo
echo "== levelc d, in $out"
(cd "$out" && "$root/build/release/driver/levelc" d)
echo
echo "== the files it wrote"
ls -l "$out"
echo
echo "== the first glow in FSL_GLOWS.ltx"
head -n 5 "$out/FSL_GLOWS.ltx"
