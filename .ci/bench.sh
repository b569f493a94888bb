#!/usr/bin/env bash
# Prove that the benchmark works: tree (c), one run of each command, nothing
# timed or compared against a goal.  Fails if morvelis does not report exactly
# the files and bytes that find reports, or if the two floors disagree.
#
#   .ci/bench.sh [--linux-build DIR]
#
# --linux-build names a Release build that already holds morvelis-us (as
# .ci/run has made build/); without it the program is built here.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

need=()
for p in hyperfine:hyperfine find:findutils bfs:bfs fdfind:fd-find python3:python3 \
         g++:g++ cmake:cmake make:make taskset:util-linux /usr/bin/time:time; do
    command -v "${p%%:*}" >/dev/null || need+=("${p#*:}")
done
/usr/bin/python3 -c 'import matplotlib' 2>/dev/null || need+=(python3-matplotlib)
if [ ${#need[@]} -gt 0 ]; then
    sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d /tmp/mvb-ci.XXXXXX)
trap 'rm -rf "$work"' EXIT
if [ "${1:-}" = --linux-build ]; then
    build=$(cd "$2" && pwd)
else
    build=$work/build
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVELIS_TESTS=OFF
    cmake --build "$build" -j"$(nproc)" --target morvelis-us
fi
bash "$repo/bench/run.sh" --quick --root "$work/t" --build "$build" --out "$work/results"
