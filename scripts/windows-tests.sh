#!/usr/bin/env bash
# Cross-builds levelc.exe and the test programs for Windows (the `windows` preset, folder
# build/windows), runs the whole test suite under Wine through CTest, and packages the .zip.
# Installs the cross compiler and Wine when they are missing (apt-get, as root or via sudo).
# Runs headless and needs no input; exits non-zero on any failure.
#
# Environment: LEVELC_TEST_TIMEOUT  seconds one test may take (default 180)
#              LEVELC_JOBS          parallel build and test jobs (default 2)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
timeout_s=${LEVELC_TEST_TIMEOUT:-180}
jobs=${LEVELC_JOBS:-2}
build=build/windows
started=$SECONDS

say() { printf 'windows-tests: %s\n' "$*"; }
echo "== windows build (mingw-w64, static), tests under Wine"

# --- tools -----------------------------------------------------------------------------------
. scripts/deps.sh
need_packages cmake ninja-build googletest g++-mingw-w64-x86-64-posix wine64 wine

# --- Wine, headless --------------------------------------------------------------------------
# A prefix of our own in a temporary folder (Wine wants an absolute path), no debug chatter,
# no window system, and no prompt to fetch Mono or Gecko, which nothing here needs.
wine_home=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/levelc-wine.XXXXXX")" && pwd -P)
export WINEPREFIX="$wine_home/prefix"
mkdir "$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=${HOME:-$wine_home}
unset DISPLAY WAYLAND_DISPLAY

stop_wine() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$wine_home"
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

# Wine's helper processes outlive the command that started them and inherit its standard
# streams: started from here with the caller's pipes they would hold them open and keep a CI
# log from ever ending. So the server and the prefix come up first, detached from all three.
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
say "wine prefix ready in $((SECONDS - started)) s"

# --- build -----------------------------------------------------------------------------------
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# A static build imports only Windows' own DLLs; a runtime DLL here would be missing on a
# user's machine.
for exe in "$build"/driver/levelc.exe; do
  runtime=$(x86_64-w64-mingw32-objdump -p "$exe" | grep -iE 'DLL Name: *(lib|.*pthread)' || true)
  if [ -n "$runtime" ]; then
    say "$exe needs DLLs that are not shipped:"
    printf '%s\n' "$runtime"
    exit 1
  fi
done

# --- tests -----------------------------------------------------------------------------------
# Wine now and then fails to start a test process at all: the test fails having printed
# nothing, not even the test framework's first line. Such a test, and only such a test, is run
# once more, and the log says so. A test that failed with output fails the stage at once, so
# that a fault which shows once in two runs is not hidden by a second run.
junit=$root/$build/ctest-results.xml

# The names of the failed tests in CTest's JUnit report whose output is empty ($1: "silent"),
# or not empty ($1: "loud").
failed_tests() {
  awk -v want="$1" -v RS='</testcase>' '
    /status="fail"/ {
      silent = index($0, "<system-out></system-out>") > 0
      if ((want == "silent") != silent) next
      if (match($0, /<testcase name="[^"]*"/)) print substr($0, RSTART + 16, RLENGTH - 17)
    }' "$junit" | sed -e 's/&quot;/"/g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g'
}

# The number CTest gave the failed test named $1 in the last run.
test_number() {
  awk -v name="$1" '{ i = index($0, ":"); if (substr($0, i + 1) == name) print substr($0, 1, i - 1) }' \
    "$build/Testing/Temporary/LastTestsFailed.log"
}

status=0
rm -f "$junit"
ctest --preset windows -j "$jobs" --timeout "$timeout_s" --output-junit "$junit" || status=$?
if [ "$status" -ne 0 ]; then
  [ -f "$junit" ] || { say "ctest failed without a report (status $status)"; exit "$status"; }
  loud=$(failed_tests loud)
  silent=$(failed_tests silent)
  if [ -n "$loud" ] || [ -z "$silent" ]; then
    say "tests failed; none is run again:"
    printf '%s\n' "$loud" "$silent" | sed -e '/^$/d' -e 's/^/  /'
    exit 1
  fi
  while IFS= read -r name; do
    number=$(test_number "$name")
    [ -n "$number" ] || { say "no test number for '$name'"; exit 1; }
    say "'$name' failed and printed nothing: the test process never started; running it once more"
    ctest --preset windows --timeout "$timeout_s" -I "$number,$number" </dev/null ||
      { say "'$name' failed again"; exit 1; }
  done <<<"$silent"
fi

# --- package ---------------------------------------------------------------------------------
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/levelc-*-windows-x64.zip)
# What a Windows user finds on unpacking it: levelc.exe, README.txt in CR LF and the example.
unpacked="$wine_home/zip"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$root/$zip")
top=$(ls -d "$unpacked"/*/)
for file in levelc.exe README.txt example/level; do
  [ -f "$top$file" ] || { say "$zip holds no $file at its top"; exit 1; }
done
# Every line of README.txt ends in CR LF: no LF without its CR, no CR without its LF.
lf=$(tr -cd '\n' <"$top/README.txt" | wc -c)
crlf=$(grep -c $'\r$' "$top/README.txt" || true)
cr=$(tr -cd '\r' <"$top/README.txt" | wc -c)
if [ "$lf" -lt 20 ] || [ "$crlf" -ne "$lf" ] || [ "$cr" -ne "$lf" ]; then
  say "README.txt in $zip must end every line in CR LF: $lf LF, $crlf CR LF, $cr CR"
  exit 1
fi
cmp -s "$top/example/level" examples/level || { say "example/level in $zip is not examples/level"; exit 1; }
grep -q "^Version $(sed -nE 's/^project\(levelc VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"$'\r'"\$" \
  "$top/README.txt" || { say "README.txt in $zip does not name the project's version"; exit 1; }
say "packaged $zip"
say "done in $((SECONDS - started)) s"
