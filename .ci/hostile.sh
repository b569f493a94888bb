#!/usr/bin/env bash
# The hostile trees' results as ctest ran them (tests/hostile/run.sh, ctest
# cases per program) in each build directory given, by default build
# and build-sanitize once .ci/run has tested them there: every case's line
# and the reason of every case that could not run here, which ctest keeps
# in its log but does not print for a case that passed. Then the reason of
# each ctest case that was skipped in those directories. Runs nothing
# again; fails where a directory has no log or no hostile case in it.
set -euo pipefail
cd "$(dirname "$0")/.."

directories=("$@")
[ ${#directories[@]} -gt 0 ] || directories=(build build-sanitize)
status=0
for directory in "${directories[@]}"; do
    log=$directory/Testing/Temporary/LastTest.log
    if [ ! -f "$log" ]; then
        echo "no ctest log in $directory: run ctest there first" >&2
        status=1
        continue
    fi
    for order in us eu; do
        echo "== hostile trees: $directory, $order"
        # The case's output lies between ctest's "Output:" rule and its end mark.
        if ! awk -v name="hostile.$order" '
            $0 ~ "^[0-9]+/[0-9]+ Test: " name "(\\.[a-z_]+)?$" { inside = 1; found = 1; next }
            inside && /^<end of output>$/ { inside = 0 }
            inside && /^(PASS|FAIL|SKIP)/ { print }
            END { exit found ? 0 : 1 }' "$log"; then
            echo "ctest ran no hostile.$order in $directory" >&2
            status=1
        fi
    done
    if grep -q ': Skipped$' "$log"; then
        echo "== ctest cases skipped in $directory, with their reasons"
        grep -B1 -A1 ': Skipped$' "$log" | grep -v '^--$'
    fi
done
exit $status
