#!/usr/bin/env bash
# The performance suite: builds levelc in release with the benchmarks (LEVELC_BENCH=ON) and
# runs bench_runner, which makes its levels with levelgen in a scratch folder inside the build
# folder, times levelc against cp and against straightforward reference programs, and prints
# the figures (docs/performance.md). Installs missing Debian packages first.
#
# Takes a few minutes and, for the level with one 4 GiB chunk, about 13 GiB of free disk space
# (the runner leaves that case out when there is less). Not part of CI.
#
#   scripts/bench.sh [runner options]       e.g. --runs 3, --no-big, --keep
#   LEVELC_BENCH_BUILD=build/other scripts/bench.sh    build somewhere else than build/bench
#
# The benchmark build has a folder of its own, so the test build in build/release keeps its
# tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libbenchmark-dev

build=${LEVELC_BENCH_BUILD:-build/bench}
echo "== release build with the benchmarks in $build"
cmake --preset release -B "$build" -DLEVELC_BENCH=ON -DLEVELC_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_runner float_bench

echo "== float formatting and parsing (float_bench)"
"$build/bench/float_bench" --benchmark_min_time=0.1

echo "== split and build against their references (bench_runner)"
"$build/bench/bench_runner" "$@"
