#!/usr/bin/env bash
# Runs one Windows test program under wine for CTest. Under a heavy load
# wine now and then fails to start a program at all: it ends at once with
# a failure and not a byte of output, where every test program prints its
# first line before anything else. Such a start is tried again, at most
# twice, and said on standard error; a program that ran, whatever it
# printed and however it ended, is never run again.
#
#   tests/windows/wine_run.sh WINE PROGRAM [ARGUMENTS...]
set -u
wine=$1
shift
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
    "$wine" "$@" >"$out" 2>"$err"
    status=$?
    if [ $status = 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ $attempt = 3 ]; then
        break
    fi
    echo "wine_run.sh: wine started nothing (status $status, no output); starting it again" >&2
    sleep 1
done
cat "$out"
cat "$err" >&2
exit $status
