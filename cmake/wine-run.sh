#!/bin/sh
# Starts a Windows program under Wine: the emulator CTest and test discovery use for the
# windows preset. Usage: wine-run.sh WINE PROGRAM [ARGS...]
#
# Wine now and then fails to start a process at all: it exits non-zero having printed nothing.
# A test run that does so is run again by scripts/windows-tests.sh, but test discovery (the
# program's list of its tests, asked before the tests run) stops CTest at once, so a listing
# that failed and printed nothing is asked for again, at most twice, and the log says so. A
# listing that printed anything, and every other run, is passed through as it is.
wine=$1
shift
case " $* " in
  *" --gtest_list_tests"*) ;;
  *) exec "$wine" "$@" ;;
esac
listing=$(mktemp "${TMPDIR:-/tmp}/levelc-list.XXXXXX") || exit 1
tries=1
while :; do
  status=0
  "$wine" "$@" >"$listing" || status=$?
  if [ "$status" -eq 0 ] || [ -s "$listing" ] || [ "$tries" -ge 3 ]; then
    break
  fi
  echo "wine-run: listing the tests of '$1' failed (status $status) and printed nothing: asking again" >&2
  tries=$((tries + 1))
done
cat "$listing"
rm -f "$listing"
exit "$status"
