#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset, folder build/fuzz) and runs each for a bounded
# time, starting from the kept corpus of the target (fuzz/corpus/TARGET/, what earlier campaigns
# found) and from the seeds that the project's own level generator makes, with the target's
# dictionary. Before the timed runs every input of the kept corpora is replayed once under the
# sanitizers: an input that once passed and now fails is a finding. Fails on any finding: a
# sanitizer report, a broken property, an input that runs past -timeout or past the memory
# limit, an input that is slow again when replayed alone.
# Installs clang 14 and its runtimes when they are missing (apt-get, as root or via sudo).
#
# Environment: LEVELC_FUZZ_SECONDS  seconds each target runs (default 45; 600 for a campaign)
#              LEVELC_FUZZ_TARGETS  the targets to run (default: all of them, see `all_targets`)
#              LEVELC_FUZZ_JOBS     targets run at the same time (default 2, one per core; 1 for
#                                   a campaign)
#              LEVELC_FUZZ_SLOW_SECONDS  an input that takes this many seconds or more is
#                                   slow (default 10, the fuzzer's own default for its
#                                   slow-unit reports)
#
#   bash scripts/fuzz.sh campaign
#
# runs a long campaign on a developer's machine (LEVELC_FUZZ_SECONDS per target, one target at a
# time unless LEVELC_FUZZ_JOBS says otherwise) and then merges what each target found into its
# kept corpus: libFuzzer's -merge=1 into a fresh folder keeps the smallest inputs that add
# coverage beyond the seeds (which every run makes anew, so the kept corpus does not hold them),
# and the folder replaces fuzz/corpus/TARGET/. A kept corpus stays within `corpus_cap_kb` per
# target (the largest inputs go first when a merge gives more), so all of them stay within a few
# MB. Commit fuzz/corpus/ afterwards: the next campaign and every CI run start where this one
# ended. A target with a finding is still merged (a corpus input is one that passed), and the
# campaign fails.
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
# The corpus a run grew and anything it found stay in build/fuzz/run/ until the next run; a
# finding is replayed with build/fuzz/fuzz/fuzz_TARGET FILE.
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

mode=stage
case ${1:-} in
  "") ;;
  campaign) mode=campaign ;;
  *) echo "usage: bash scripts/fuzz.sh [campaign] | replay-slow EXE FOLDER [LOG]"; exit 2 ;;
esac

. scripts/deps.sh
need_packages cmake ninja-build clang-14 libclang-rt-14-dev llvm-14

all_targets="ltx split build round_trip split_record comparison page"
if [ "$mode" = campaign ]; then
  seconds=${LEVELC_FUZZ_SECONDS:-600}
  jobs=${LEVELC_FUZZ_JOBS:-1}
else
  seconds=${LEVELC_FUZZ_SECONDS:-45}
  jobs=${LEVELC_FUZZ_JOBS:-2}
fi
targets=${LEVELC_FUZZ_TARGETS:-$all_targets}
build=build/fuzz
run=$build/run
kept=fuzz/corpus
# The most a kept corpus holds, per target.
corpus_cap_kb=512

# The dictionary of a target's inputs, as arguments for the fuzzer: LTX tokens for the texts,
# chunk ids for the levels, the record's words for the split record.
dict_of() {
  case $1 in
    ltx | build) echo "-dict=fuzz/ltx.dict" ;;
    split | round_trip | comparison | page) echo "-dict=fuzz/level.dict" ;;
    split_record) echo "-dict=fuzz/split_record.dict" ;;
  esac
}

# The largest input the fuzzer makes for a target: room for a few records or chunks of each
# kind, small enough that a run tries many inputs and the kept corpus stays small.
max_len_of() {
  case $1 in
    split | build | split_record) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# The bytes of the files in a folder.
corpus_bytes() { find "$1" -type f -printf '%s\n' 2>/dev/null | awk '{ n += $1 } END { print n + 0 }'; }

# Files and bytes of a folder, "N files, K KB".
corpus_size() {
  local files
  files=$(find "$1" -type f 2>/dev/null | wc -l)
  echo "$files files, $((($(corpus_bytes "$1") + 1023) / 1024)) KB"
}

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

for t in $targets; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "fuzz: no target '$t'"; exit 1; }
done

# Every input of the kept corpora once, under the sanitizers: an input that once passed and now
# fails is a finding, before any time goes to fuzzing.
failed=()
for t in $targets; do
  [ -d "$kept/$t" ] || continue
  mkdir -p "$run/replayed/$t"
  status=0
  TMPDIR=$scratch "$build/fuzz/fuzz_$t" -runs=0 "${limits[@]}" -artifact_prefix="$run/replayed/$t/" \
    "$kept/$t" >"$run/$t.replay.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || [ -n "$(find "$run/replayed/$t" -type f)" ]; then
    echo "fuzz_$t: an input of the kept corpus $kept/$t fails (exit status $status); the end of its log ($run/$t.replay.log):"
    tail -n 40 "$run/$t.replay.log"
    find "$run/replayed/$t" -type f -printf '  finding: %p\n'
    failed+=("$t")
  else
    echo "fuzz_$t: replayed the kept corpus ($(corpus_size "$kept/$t")): no finding"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "== fuzz: kept inputs fail in ${failed[*]}"
  exit 1
fi

# One target's run; its log and findings stay in $run. New inputs go to $run/corpus/TARGET; the
# kept corpus and the seeds are only read.
fuzz_one() {
  local t=$1 exe=$build/fuzz/fuzz_$1 dict
  dict=$(dict_of "$t")
  mkdir -p "$run/corpus/$t" "$run/findings/$t"
  local from=("$run/corpus/$t" "$run/seeds/$t")
  [ -d "$kept/$t" ] && from+=("$kept/$t")
  local status=0
  TMPDIR=$scratch "$exe" -max_total_time="$seconds" "${limits[@]}" -report_slow_units="$slow" \
    -max_len="$(max_len_of "$t")" -print_final_stats=1 -artifact_prefix="$run/findings/$t/" ${dict:+"$dict"} \
    "${from[@]}" >"$run/$t.log" 2>&1 || status=$?
  echo "$status" >"$run/$t.status"
  # The processor time of the run: the second line of `times` is this subshell's children's
  # user and system time ("XmY.YYYs XmY.YYYs"), which tells a campaign on a busy machine from
  # its wall time. (Not through a pipe: `times` in a pipeline runs in a fresh subshell.)
  times >"$run/$t.times"
}

# The processor seconds a target's run took, from its .times file, or "?".
processor_seconds() {
  [ -s "$run/$1.times" ] || { echo "?"; return; }
  awk 'NR == 2 { for (i = 1; i <= NF; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } printf "%d\n", s }' "$run/$1.times"
}

# Merges the kept corpus of a target and what its run found into a fresh folder, keeping what
# adds coverage beyond the seeds, trims it to the cap and puts it in the kept corpus's place.
merge_into_kept() {
  local t=$1 exe=$build/fuzz/fuzz_$1 fresh=$run/merged/$1
  rm -rf "$fresh"
  mkdir -p "$fresh" "$kept/$t"
  local before
  before=$(corpus_size "$kept/$t")
  # The seeds stand in the output folder first, so that what they cover counts as covered.
  local seed
  for seed in "$run/seeds/$t"/*; do cp "$seed" "$fresh/levelc-seed-${seed##*/}"; done
  if ! TMPDIR=$scratch "$exe" -merge=1 "${limits[@]}" -max_len="$(max_len_of "$t")" \
    "$fresh" "$kept/$t" "$run/corpus/$t" >"$run/$t.merge.log" 2>&1; then
    echo "fuzz_$t: the merge failed; the kept corpus stays as it was. The end of its log ($run/$t.merge.log):"
    tail -n 20 "$run/$t.merge.log"
    return 1
  fi
  rm -f "$fresh"/levelc-seed-*
  local trimmed=0 file
  while [ "$(corpus_bytes "$fresh")" -gt $((corpus_cap_kb * 1024)) ]; do
    file=$(find "$fresh" -type f -printf '%s %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
    rm -f "$file"
    trimmed=$((trimmed + 1))
  done
  rm -rf "$kept/$t"
  mv "$fresh" "$kept/$t"
  echo "fuzz_$t: kept corpus $before before, $(corpus_size "$kept/$t") after the merge$([ "$trimmed" -eq 0 ] || echo " ($trimmed largest inputs dropped for the cap of $corpus_cap_kb KB)")"
}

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
for t in $targets; do
  status=$(cat "$run/$t.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t.log" | tail -n 1)
  elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$run/$t.log" | tail -n 1)
  corpus=$(find "$run/corpus/$t" -type f | wc -l)
  findings=$(find "$run/findings/$t" -type f ! -name 'slow-unit-*' | wc -l)
  slow_units=$(find "$run/findings/$t" -type f -name 'slow-unit-*' | wc -l)
  # libFuzzer's last status line: "#RUNS ... cov: N ft: N corp: N/SIZE ...".
  reached=$(grep -E '^#[0-9]+' "$run/$t.log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  echo "fuzz_$t: ${runs:-?} executions in ${elapsed:-?} s ($(processor_seconds "$t") s of processor time), ${reached:-cov: ?} at the end, $corpus new corpus inputs, $findings findings, $slow_units slow-unit reports"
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
  if [ "$mode" = campaign ]; then
    merge_into_kept "$t" || failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "== fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "== fuzz: no findings"
