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
# Wine now and then fails to start a test process at all (no output, a failed status); such a
# test is run once more. A test that fails with output fails both runs and the stage.
ctest --preset windows -j "$jobs" --timeout "$timeout_s" --repeat until-pass:2

# --- package ---------------------------------------------------------------------------------
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/levelc-*-windows-x64.zip)
if ! cmake -E tar tf "$zip" | grep -qE '^[^/]+/levelc\.exe$'; then
  say "$zip holds no levelc.exe at its top"
  exit 1
fi
say "packaged $zip"
say "done in $((SECONDS - started)) s"
