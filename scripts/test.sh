#!/usr/bin/env bash
# Builds levelc and runs the whole test suite. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libgtest-dev libgmock-dev
# The page of `levelc view` is tested in a real browser (the CTest test view_browser, a Python
# script that drives headless chromium); without chromium it would only skip.
need_packages python3 chromium
# The page's script is checked and unit-tested on its own with Node (the CTest test page_script).
need_packages nodejs
# Numbers must read the same under a locale with a decimal comma; the test that shows it needs
# such a locale installed, and skips itself without one.
need_locale de_DE.UTF-8

start=$SECONDS
echo "== release build, warnings as errors"
cmake --preset release -DLEVELC_TESTS=ON -DLEVELC_WERROR=ON >/dev/null
cmake --build --preset release
ctest --preset release -j2
echo "== asan build (AddressSanitizer, UndefinedBehaviorSanitizer) and the whole test suite"
cmake --preset asan -DLEVELC_TESTS=ON >/dev/null
cmake --build --preset asan
ctest --preset asan -j2
bash scripts/tsan.sh
echo "== fuzz targets, a bounded time each"
bash scripts/fuzz.sh
bash scripts/windows-tests.sh
echo "== all test stages passed in $((SECONDS - start)) s"
