#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset, folder build/fuzz) and runs each for a bounded
# time on a seed corpus that the project's own level generator makes. Fails on any finding: a
# sanitizer report, a broken property, an input that takes too long or uses too much memory.
# Installs clang 14 and its runtimes when they are missing (apt-get, as root or via sudo).
#
# Environment: LEVELC_FUZZ_SECONDS  seconds each target runs (default 60)
#              LEVELC_FUZZ_TARGETS  the targets to run (default "ltx split build round_trip")
#              LEVELC_FUZZ_JOBS     targets run at the same time (default 2, one per core)
#
# Each run starts from the seeds alone, so a local run and CI do the same work. The corpus a
# run grew and anything it found stay in build/fuzz/run/ until the next run; a finding is
# replayed with build/fuzz/fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build clang-14 libclang-rt-14-dev llvm-14

seconds=${LEVELC_FUZZ_SECONDS:-60}
targets=${LEVELC_FUZZ_TARGETS:-ltx split build round_trip}
jobs=${LEVELC_FUZZ_JOBS:-2}
build=build/fuzz
run=$build/run

echo "== fuzz: build (clang 14, libFuzzer, ASan, UBSan)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2

rm -rf "$run"
mkdir -p "$run"
# The targets that split and build go through real files: give them memory, not the disk.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_base/levelc-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

"$build/fuzz/make_seeds" "$run/seeds" >/dev/null

# One target's run; its log and findings stay in $run.
fuzz_one() {
  local t=$1 exe=$build/fuzz/fuzz_$1 dict=()
  mkdir -p "$run/corpus/$t" "$run/findings/$t"
  case $t in ltx | build) dict=(-dict=fuzz/ltx.dict) ;; esac
  local status=0
  TMPDIR=$scratch "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$run/findings/$t/" "${dict[@]}" \
    "$run/corpus/$t" "$run/seeds/$t" >"$run/$t.log" 2>&1 || status=$?
  echo "$status" >"$run/$t.status"
}

for t in $targets; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "fuzz: no target '$t'"; exit 1; }
done
echo "== fuzz: each of $targets for ${seconds} s, $jobs at a time"
running=0
for t in $targets; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in $targets; do
  status=$(cat "$run/$t.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t.log" | tail -n 1)
  elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$run/$t.log" | tail -n 1)
  corpus=$(find "$run/corpus/$t" -type f | wc -l)
  findings=$(find "$run/findings/$t" -type f | wc -l)
  echo "fuzz_$t: ${runs:-?} executions in ${elapsed:-?} s, $corpus new corpus inputs, $findings findings"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "fuzz_$t FAILED (exit status $status); the end of its log ($run/$t.log):"
    tail -n 40 "$run/$t.log"
    find "$run/findings/$t" -type f -printf '  finding: %p\n'
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "== fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "== fuzz: no findings"
