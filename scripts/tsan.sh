#!/usr/bin/env bash
# The work the codecs share with a worker thread, under ThreadSanitizer: the codec tests, then
# a split and a build of a level of 100,000 glows and 30,000 lights, which must come back byte
# for byte. Any data race ends the run with a report and a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libgtest-dev libgmock-dev

echo "== ThreadSanitizer: the codec tests and a large split and build"
cmake --preset tsan -DLEVELC_TESTS=ON >/dev/null
cmake --build --preset tsan --target codecs_tests levelc levelgen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build/tsan/tests/codecs_tests --gtest_brief=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/tsan/tools/levelgen/levelgen "$work/level" --seed 7 --glows 100000 --lights 30000 --shaders 40 >/dev/null
build/tsan/driver/levelc d -q -C "$work/split" "$work/level"
build/tsan/driver/levelc c -q -C "$work/split" "$work/level"
cmp "$work/level" "$work/level.new"
echo "ThreadSanitizer: no race, and the large level came back byte for byte"
