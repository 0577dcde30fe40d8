#!/usr/bin/env bash
# The page's script: Node checks each file's syntax, then runs the unit tests of its pure
# functions with its own test runner. Skips (status 77) without Node, except in CI (CI=true),
# where that fails.
# usage: page_script_test.sh SOURCE_DIR FLOAT_TABLE_PROGRAM
set -u
node=$(command -v node || command -v nodejs) || {
  if [ "${CI:-}" = true ]; then echo "FAILED: no node found, and CI must test the page's script"; exit 1; fi
  echo "skipped: no node found (install Debian's nodejs, or run scripts/test.sh, which does)"; exit 77
}
status=0
for script in "$1"/view/page/*.js; do
  "$node" --check "$script" || status=1
done
LEVELC_FLOAT_TABLE=$2 "$node" --test "$1"/tests/page/ || status=1
exit $status
