#!/usr/bin/env bash
# The hostile trees (tests/hostile/run.sh) on the programs of each build
# directory given, by default build and build-sanitize once .ci/run has
# built and tested them there: every case's result, and the reason of every
# case that cannot run here, goes to the log, where ctest would hide them.
# Then the reason of each ctest case that was skipped in those directories.
# As root it installs strace (the closed-pipe case counts the directories
# entered with it) and runs the permission cases as the user nobody.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
    apt-get install -y -qq --no-install-recommends strace perl-base util-linux coreutils >/dev/null
fi

directories=("$@")
[ ${#directories[@]} -gt 0 ] || directories=(build build-sanitize)
status=0
for directory in "${directories[@]}"; do
    echo "== hostile trees: $directory"
    for order in us eu; do
        bash tests/hostile/run.sh "$directory/morvelis-$order" "$order" "$directory/tests/peak_memory" || status=1
    done
    log=$directory/Testing/Temporary/LastTest.log
    if [ -f "$log" ] && grep -q ': Skipped$' "$log"; then
        echo "== ctest cases skipped in $directory, with their reasons"
        grep -B1 -A1 ': Skipped$' "$log" | grep -v '^--$'
    fi
done
exit $status
