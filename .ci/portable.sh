#!/usr/bin/env bash
# The POSIX platform built on the calls of POSIX alone (MORVELIS_PORTABLE:
# directory streams for the listings, the CPUs online, no thread names, no
# openat2), then the whole test suite on it, the real trees included, so that
# the way other hosts take is tested here too. First a check that the build
# uses none of the calls it leaves out, and that the usual one does, so that
# the check itself can fail.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
host_only='getdents64|sched_getaffinity|pthread_setname_np|syscall'

echo "== tests (MORVELIS_PORTABLE=ON)"
cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=Release -DMORVELIS_PORTABLE=ON
cmake --build build-portable -j"$jobs"
for order in us eu; do
    if nm -u "build-portable/morvelis-$order" | grep -Ew "$host_only"; then
        echo "build-portable/morvelis-$order calls what a POSIX host need not have" >&2
        exit 1
    fi
    if [ -x "build/morvelis-$order" ] && [ "$(uname -s)" = Linux ] &&
        [ "$(nm -u "build/morvelis-$order" | grep -Ewc "$host_only")" -ne 4 ]; then
        echo "build/morvelis-$order: expected the host's own calls there" >&2
        exit 1
    fi
done
ctest --test-dir build-portable --output-on-failure -j"$jobs"
