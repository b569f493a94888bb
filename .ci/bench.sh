#!/usr/bin/env bash
# Prove that the benchmark works: tree (c), one run of each command, nothing
# timed or compared against a goal.  Fails if morvelis does not report exactly
# the files and bytes that find reports, or if the two floors disagree.
# Where FUSE can be used, also one run of morvelis through slowfs (the
# latency rows' file system), which must print what it prints on the tree
# itself and have made calls; skipped with its reason elsewhere.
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
fuse_skip=
if [ ! -c /dev/fuse ]; then
    fuse_skip="no /dev/fuse on this machine"
elif [ "$(id -u)" != 0 ]; then
    fuse_skip="not root: mounting slowfs needs root here"
else
    command -v fusermount3 >/dev/null || need+=(fuse3)
    command -v pkg-config >/dev/null || need+=(pkg-config)
    [ -f /usr/include/fuse3/fuse_lowlevel.h ] || need+=(libfuse3-dev)
    command -v gcc >/dev/null || need+=(gcc)
fi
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

echo "== slowfs: one run of morvelis through it"
if [ -n "$fuse_skip" ]; then
    echo "slowfs smoke run skipped: $fuse_skip"
    exit 0
fi
# shellcheck disable=SC2046
gcc -std=gnu11 -O2 -Wall -Wextra -Werror -pthread -o "$work/slowfs" "$repo/bench/slowfs.c" \
    $(pkg-config --cflags --libs fuse3)
mnt=$work/t/m  # as long as the tree's own path, so the lines are the same
mkdir -p "$mnt"
"$work/slowfs" -f -o ro,delay=50,stats="$work/slowfs.stats" "$work/t/c" "$mnt" 2>"$work/slowfs.log" &
sfpid=$!
trap 'fusermount3 -u "$mnt" 2>/dev/null || true; wait "$sfpid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do mountpoint -q "$mnt" && break; sleep 0.05; done
mountpoint -q "$mnt" || { cat "$work/slowfs.log" >&2; echo "slowfs did not mount" >&2; exit 1; }
mv_us=$build/morvelis-us
env -u TZ "$mv_us" "$mnt/" 1/1/00 >"$work/slow.txt"
env -u TZ "$mv_us" "$work/t/c/" 1/1/00 >"$work/plain.txt"
kill -USR1 "$sfpid"
for _ in $(seq 500); do [ -f "$work/slowfs.stats" ] && break; sleep 0.01; done
calls=$(sed -n 's/^calls //p' "$work/slowfs.stats" 2>/dev/null)
fusermount3 -u "$mnt"
wait "$sfpid"
tail -n +5 "$work/slow.txt" | sed "s|C:$mnt/|C:$work/t/c/|" | cmp - <(tail -n +5 "$work/plain.txt") ||
    { echo "morvelis through slowfs printed other lines than on the tree itself" >&2; exit 1; }
[ "${calls:-0}" -gt 0 ] || { echo "slowfs counted no calls" >&2; exit 1; }
echo "slowfs: morvelis printed the same $(wc -l <"$work/plain.txt") lines through it, in $calls calls"
