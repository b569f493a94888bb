#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets of fuzz/ with clang and runs each for
# a bounded time from its committed seed corpus. Prints the executions of
# each target and fails on any finding (a crash, a failed check, an input
# slower than the per-input limit, memory beyond the limit). Standalone on a
# fresh Debian 12 machine as root: it installs what it needs.
#
#   .ci/fuzz.sh [SECONDS_PER_TARGET]     (default 60)
#
# New inputs the fuzzers find go to build-fuzz/corpus/, never into the
# committed seeds; findings go to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
seconds=${1:-60}

if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends cmake make clang-14 libclang-rt-14-dev >/dev/null
fi

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVELIS_FUZZ=ON -DMORVELIS_TESTS=OFF >/dev/null
targets=(paths front_end report_line name_match zone)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

# Each target: its time, a per-input limit that catches a blow-up (such as
# backtracking in the matcher), and inputs long enough to pass every buffer.
run_target() {
    local target=$1
    local corpus=$build/corpus/$target findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    rm -f "$findings"/*
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "fuzz/corpus/$target" >"$build/fuzz_$target.log" 2>&1
}

# As many at once as there are cores, up to all of them.
parallel=$(nproc)
status=0
declare -A exit_of
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
    pids=()
    for target in "${targets[@]:i:parallel}"; do
        run_target "$target" &
        pids+=("$!:$target")
    done
    for entry in "${pids[@]}"; do
        if wait "${entry%%:*}"; then exit_of[${entry#*:}]=0; else exit_of[${entry#*:}]=$?; fi
    done
done

printf '%-12s %12s %9s  %s\n' target executions seconds findings
for target in "${targets[@]}"; do
    log=$build/fuzz_$target.log
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    found=$(find "$build/findings/$target" -type f | wc -l)
    printf '%-12s %12s %9s  %s\n' "$target" "${executions:-?}" "$seconds" "$found"
    if [ "${exit_of[$target]}" != 0 ] || [ "$found" != 0 ] || [ -z "$executions" ]; then
        status=1
        echo "FINDING in $target (exit ${exit_of[$target]}):"
        grep -E "ERROR|SUMMARY|runtime error|Test unit written|deadly|timeout" "$log" | head -20 || true
        ls "$build/findings/$target"
    fi
done
[ $status = 0 ] && echo "fuzzing: no findings"
exit $status
