#!/usr/bin/env bash
# The whole test run under ThreadSanitizer, with the read-ahead at 2 worker
# threads and at its most (128): a data race or a lock-order inversion in the
# read-ahead fails it (the AddressSanitizer build catches a use of a freed
# listing). The hostile trees see the sanitizer and leave out the cases it
# cannot run under (limits on the address space), each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
echo "== tests (ThreadSanitizer), at 2 and at 128 read-ahead threads"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELIS_TSAN=ON
cmake --build build-tsan -j"$jobs"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
for threads in 2 128; do
    echo "== ThreadSanitizer, MORVELIS_THREADS=$threads"
    MORVELIS_THREADS=$threads ctest --test-dir build-tsan --output-on-failure -j"$jobs"
done
