#!/usr/bin/env bash
# The work the codecs share with a worker thread, under ThreadSanitizer: the codec tests and the
# view's reading of a folder with a worker, then a split, a build and a view of a level of
# 100,000 glows and 30,000 lights, which must come back byte for byte. Any data race ends the
# run with a report and a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libgtest-dev libgmock-dev

echo "== ThreadSanitizer: the codec tests, the view's with a worker, and a large split, build and view"
cmake --preset tsan -DLEVELC_TESTS=ON >/dev/null
cmake --build --preset tsan --target codecs_tests view_tests levelc levelgen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build/tsan/tests/codecs_tests --gtest_brief=1
build/tsan/tests/view_tests --gtest_brief=1 --gtest_filter='GatherWithAWorker.*'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/tsan/tools/levelgen/levelgen "$work/level" --seed 7 --glows 100000 --lights 30000 --shaders 40 >/dev/null
build/tsan/driver/levelc d -q -C "$work/split" "$work/level"
build/tsan/driver/levelc c -q -C "$work/split" "$work/level"
cmp "$work/level" "$work/level.new"
# The view reads the same texts with a worker too, edited so that sections of either half have
# a word said about them.
sed -i -e 's/^\[glow00010\]/&\nraduis = 1/' -e 's/^\[glow90000\]/&\ncolour = red/' "$work/split/FSL_GLOWS.ltx"
rm -f "$work/level.html"
build/tsan/driver/levelc view -q -C "$work/split" "$work/level" >"$work/view.txt"
test -s "$work/level.html"
grep -q "unknown key 'raduis'" "$work/view.txt"
grep -q "unknown key 'colour'" "$work/view.txt"
echo "ThreadSanitizer: no race, the large level came back byte for byte, and its view was written"
