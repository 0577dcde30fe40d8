#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset, folder build/fuzz) and runs each for a bounded
# time on a seed corpus that the project's own level generator makes. Fails on any finding: a
# sanitizer report, a broken property, an input that runs past -timeout or past the memory
# limit, an input that is slow again when replayed alone.
# Installs clang 14 and its runtimes when they are missing (apt-get, as root or via sudo).
#
# Environment: LEVELC_FUZZ_SECONDS  seconds each target runs (default 60)
#              LEVELC_FUZZ_TARGETS  the targets to run (default "ltx split build round_trip")
#              LEVELC_FUZZ_JOBS     targets run at the same time (default 2, one per core)
#              LEVELC_FUZZ_SLOW_SECONDS  an input that takes this many seconds or more is
#                                   slow (default 10, the fuzzer's own default for its
#                                   slow-unit reports)
#
# Slow units: the fuzzer reports an input that took the threshold or longer (slow-unit-*), and
# a machine that stalls (another build, swapping) makes such reports of fast inputs. So once
# the runs are over each report is replayed with the same target, alone: slow again (the
# threshold or longer) is a finding, with its time; fast on replay is logged as a stall, with
# both times, and does not fail the stage. Every other report (crash-*, leak-*, timeout-*,
# oom-*) is a finding at once. Before the timed runs the replay checks itself on a seed planted
# as a slow unit: a stall under a threshold of 10 s, a finding under a threshold of 0.
#
#   bash scripts/fuzz.sh replay-slow EXE FOLDER [LOG]
#
# replays the slow-unit reports in FOLDER with the fuzz target EXE alone (LOG: the run's log,
# for the times the fuzzer reported) and exits with status 1 when one is slow again.
#
# Each run starts from the seeds alone, so a local run and CI do the same work. The corpus a
# run grew and anything it found stay in build/fuzz/run/ until the next run; a finding is
# replayed with build/fuzz/fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

slow=${LEVELC_FUZZ_SLOW_SECONDS:-10}
[[ $slow =~ ^[0-9]+$ ]] || { echo "fuzz: LEVELC_FUZZ_SLOW_SECONDS must be whole seconds, not '$slow'"; exit 2; }
# The limits of a run, the same for the replays.
limits=(-timeout=25 -rss_limit_mb=2048)

# The time the fuzzer reported for the slow unit FILE in LOG ("Slowest unit: N s:" right before
# "Test unit written to .../NAME", NAME being FILE's name), or "?".
reported_seconds() {
  local log=$1 name=${2##*/}
  [ -f "$log" ] || { echo "?"; return; }
  awk -v name="$name" '
    /^Slowest unit: [0-9]+ s:/ { last = $3 }
    /Test unit written to / && last != "" {
      n = split($0, parts, "/")
      if (parts[n] == name || $NF == name) found = last
    }
    END { print (found == "" ? "?" : found) }' "$log"
}

# replay_slow_units EXE FOLDER [LOG]: runs each slow-unit report in FOLDER alone with EXE and
# says what became of it. Returns 1 when one is slow again or fails on replay, else 0.
replay_slow_units() {
  local exe=$1 folder=$2 log=${3:-}
  local name=${exe##*/} count=0 stalls=0 slow_again=0 file
  for file in "$folder"/slow-unit-*; do
    [ -f "$file" ] || continue
    count=$((count + 1))
    local before out status=0 ms
    before=$(reported_seconds "$log" "$file")
    out=$("$exe" "${limits[@]}" "$file" 2>&1) || status=$?
    # libFuzzer: "Executed FILE in N ms".
    ms=$(printf '%s\n' "$out" | sed -n 's/^Executed .* in \([0-9][0-9]*\) ms$/\1/p' | tail -n 1)
    if [ "$status" -ne 0 ] || [ -z "$ms" ]; then
      echo "$name: ${file##*/}: ${before} s in the run, failed on replay (exit status $status): a finding"
      printf '%s\n' "$out" | tail -n 20
      slow_again=$((slow_again + 1))
    elif [ "$ms" -ge $((slow * 1000)) ]; then
      echo "$name: ${file##*/}: ${before} s in the run, $ms ms replayed alone (slow from $slow s): a finding"
      slow_again=$((slow_again + 1))
    else
      echo "$name: ${file##*/}: ${before} s in the run, $ms ms replayed alone (slow from $slow s): a stall, not a finding"
      stalls=$((stalls + 1))
    fi
  done
  echo "$name: replayed $count slow-unit reports: $slow_again slow again, $stalls stalls"
  [ "$slow_again" -eq 0 ]
}

if [ "${1:-}" = replay-slow ]; then
  [ $# -ge 3 ] || { echo "usage: bash scripts/fuzz.sh replay-slow EXE FOLDER [LOG]"; exit 2; }
  replay_slow_units "$2" "$3" "${4:-}"
  exit
fi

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

# The replay checks itself with a real target: a seed planted as a slow unit that the fuzzer
# reported at 19 s is a stall under a threshold of 10 s and a finding under a threshold of 0.
self_test=$run/replay-self-test
mkdir -p "$self_test"
seed=$(find "$run/seeds/ltx" -type f | sort | head -n 1)
cp "$seed" "$self_test/slow-unit-planted"
printf 'Slowest unit: 19 s:\nartifact_prefix=%s/; Test unit written to %s\n' \
  "$self_test" "$self_test/slow-unit-planted" >"$self_test/log"
self_test_failed() { echo "fuzz: the slow-unit replay misjudged a planted report ($1):"; cat "$self_test/out"; exit 1; }
status=0
TMPDIR=$scratch LEVELC_FUZZ_SLOW_SECONDS=10 bash scripts/fuzz.sh replay-slow "$build/fuzz/fuzz_ltx" "$self_test" \
  "$self_test/log" >"$self_test/out" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -q '^fuzz_ltx: slow-unit-planted: 19 s in the run, [0-9]* ms .*(slow from 10 s): a stall, not a finding$' \
  "$self_test/out" && grep -q 'replayed 1 slow-unit reports: 0 slow again, 1 stalls$' "$self_test/out" ||
  self_test_failed "a fast input must be a stall"
status=0
TMPDIR=$scratch LEVELC_FUZZ_SLOW_SECONDS=0 bash scripts/fuzz.sh replay-slow "$build/fuzz/fuzz_ltx" "$self_test" \
  "$self_test/log" >"$self_test/out" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q '^fuzz_ltx: slow-unit-planted: 19 s in the run, [0-9]* ms .*(slow from 0 s): a finding$' \
  "$self_test/out" && grep -q 'replayed 1 slow-unit reports: 1 slow again, 0 stalls$' "$self_test/out" ||
  self_test_failed "with the threshold 0 it must be a finding"
echo "== fuzz: the slow-unit replay judged a planted report right (a stall from 10 s on; from 0 s, a finding)"

# One target's run; its log and findings stay in $run.
fuzz_one() {
  local t=$1 exe=$build/fuzz/fuzz_$1 dict=()
  mkdir -p "$run/corpus/$t" "$run/findings/$t"
  case $t in ltx | build) dict=(-dict=fuzz/ltx.dict) ;; esac
  local status=0
  TMPDIR=$scratch "$exe" -max_total_time="$seconds" "${limits[@]}" -report_slow_units="$slow" \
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

# The runs are over: the slow units are replayed one by one, with nothing else running.
failed=()
for t in $targets; do
  status=$(cat "$run/$t.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t.log" | tail -n 1)
  elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$run/$t.log" | tail -n 1)
  corpus=$(find "$run/corpus/$t" -type f | wc -l)
  findings=$(find "$run/findings/$t" -type f ! -name 'slow-unit-*' | wc -l)
  slow_units=$(find "$run/findings/$t" -type f -name 'slow-unit-*' | wc -l)
  echo "fuzz_$t: ${runs:-?} executions in ${elapsed:-?} s, $corpus new corpus inputs, $findings findings, $slow_units slow-unit reports"
  slow_ok=0
  if [ "$slow_units" -ne 0 ]; then
    TMPDIR=$scratch replay_slow_units "$build/fuzz/fuzz_$t" "$run/findings/$t" "$run/$t.log" || slow_ok=$?
  fi
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ] || [ "$slow_ok" -ne 0 ]; then
    echo "fuzz_$t FAILED (exit status $status); the end of its log ($run/$t.log):"
    tail -n 40 "$run/$t.log"
    find "$run/findings/$t" -type f ! -name 'slow-unit-*' -printf '  finding: %p\n'
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "== fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "== fuzz: no findings"
