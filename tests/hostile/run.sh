#!/usr/bin/env bash
# Hostile trees: one of the real programs on trees made to break it
# (unreadable directories, control characters and odd bytes in names,
# links, pipes, sockets and devices, a huge directory, a chain deeper than
# the path buffer, entries that come and go during the walk, times out of
# the DOS range in several time zones, a reader that goes away). The cases
# that are a tree and a run are rows of cases.txt (in the format of
# tests/e2e/table.sh, after the name of the tree); the rest are procedures
# below. A run compared with expected files is checked as table.sh checks
# a row: its status, expected/NAME.PROGRAM.out and NAME.PROGRAM.err.
#
#   tests/hostile/run.sh PROGRAM us|eu [PEAK_MEMORY] [--update]
#                        [--cases NAME,...| --other-cases NAME,...]
#
# PEAK_MEMORY is the helper built beside the tests (peak_memory.cpp); without
# it the memory bound of the huge directory is not checked, and says so.
# --update rewrites the expected files. --cases runs only the cases named
# (a tree's function without _tree, or a procedure's), --other-cases all
# but those. Every case prints PASS, FAIL or SKIP with its reason; the
# script exits 1 on any FAIL, and 77 where every case it ran was skipped
# (for want of a tool, say), which ctest shows as a skipped test.
#
# The permission cases mean nothing to root, who reads every directory: run
# as root (as CI does), the program runs as the user nobody in those cases,
# by setpriv. The trees live in /tmp/hostile-XXXXXX, readable by everyone; the
# six random characters are written as @@@@@@ in the expected files.
#
# Every run of the program goes through table.sh's run_bounded (run_program
# here), or through `bounded` where a procedure needs the run's output
# unpiped: its output and error are cut at a size and the run at a time (a
# case sets its own where it needs more), so a fault that prints without end or never ends costs a few MiB and
# seconds; a run cut so fails its case and says why, and after a run that
# timed out no other runs (a program that hangs once will hang again).
# Each case runs in a shell of its own under set -e: a set-up step that
# fails ends that case as a failure, with the step named, and the other
# cases still run.
set -Eeuo pipefail
shopt -s inherit_errexit
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/table.sh"
program=${1:?usage: run.sh PROGRAM us|eu [PEAK_MEMORY] [--update]}
order=${2:?usage: run.sh PROGRAM us|eu [PEAK_MEMORY] [--update]}
peak_memory=
chosen=
others=
set -- "${@:3}"
while [ $# -gt 0 ]; do
    case $1 in
    --update) update=true ;;
    --cases) chosen=,$2, && shift ;;
    --other-cases) others=,$2, && shift ;;
    *) peak_memory=$1 ;;
    esac
    shift
done
if [ -n "$peak_memory" ]; then
    peak_memory=$(cd "$(dirname "$peak_memory")" && pwd)/$(basename "$peak_memory")
fi
expected_dir=$here/expected

export TZ=UTC LC_ALL=C
trap 'echo "  step failed (status $?) at line $LINENO, in ${FUNCNAME[*]:-main}: $BASH_COMMAND"' ERR
root=$(mktemp -d /tmp/hostile-XXXXXX)
case_pid=    # the shell of the case under way
running=     # the program run under way, in that shell
background=  # a process of that case's own: a churner, a namespace's holder

# stop_process VARIABLE: ends the process the variable names, if any.
stop_process() {
    local pid=${!1}
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    printf -v "$1" ''
}
# stop_case: the case's shell and every process below it, at once: a set-up
# step under way would hold that shell's traps until it ended.
stop_case() {
    [ -n "$case_pid" ] || return 0
    local pids=("$case_pid") i=0 child
    while [ $i -lt ${#pids[@]} ]; do
        for child in $(cat /proc/"${pids[i]}"/task/*/children 2>/dev/null || true); do
            pids+=("$child")
        done
        i=$((i + 1))
    done
    kill "${pids[@]}" 2>/dev/null || true
    wait "$case_pid" 2>/dev/null || true
    case_pid=
}
cleanup() {
    trap - EXIT INT TERM
    stop_case
    chmod -R u+rwx "$root" 2>/dev/null || true
    rm -rf "$root" || true
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM
chmod 755 "$root"
mkdir "$root/work"
work=$root/work
: >"$root/failures"
: >"$root/passes"
: >"$root/skips"
suffix=${root##*-}
dos_root="C:${root//\//\\}"
tree_dos_root=$dos_root

# A copy of the program that any user may run, wherever the build lies.
mkdir "$root/bin"
cp "$program" "$root/bin/morvelis"
chmod 755 "$root/bin" "$root/bin/morvelis"
program=$root/bin/morvelis

if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    as_user=()
fi

pass() { echo "PASS $1 ($order)${2:+: $2}"; echo "$1" >>"$root/passes"; }
fail() { echo "FAIL $1 ($order): $2"; echo "$1" >>"$root/failures"; }
skip() { echo "SKIP $1 ($order): $2"; echo "$1" >>"$root/skips"; }

# Whether the case NAME is one to run here.
chosen_case() {
    if [ -n "$chosen" ]; then
        [[ $chosen == *,$1,* ]]
    else
        [[ $others != *,$1,* ]]
    fi
}

# run_case LABEL COMMAND...: the case in a shell of its own, in the
# background so that INT and TERM reach this shell's traps at once; LABEL
# names it (its underscores as dashes) where it ends early.
run_case() {
    local status=0 label=${1//_/-}
    shift
    if [ -e "$root/timed-out" ]; then
        fail "$label" "not run: an earlier run timed out"
        return
    fi
    (
        trap 'stop_process running; stop_process background' EXIT
        trap 'exit 130' INT
        trap 'exit 143' TERM
        ulimit -c 0
        "$@"
    ) &
    case_pid=$!
    wait "$case_pid" || status=$?
    case_pid=
    if [ $status != 0 ]; then
        fail "$label" "the case ended early with status $status (a step failed, above)"
    fi
}

# Limits of each run, which a case raises with `local` where it needs to.
seconds=20
cap_kib=4096

# bounded STDOUT STDERR WORKDIR COMMAND...: runs COMMAND in WORKDIR, its
# output and error written to the files STDOUT and STDERR. A write past
# cap_kib KiB ends it (SIGXFSZ, the file size limit) and so does a run past
# `seconds` (TERM, KILL 5 s later). Sets run_status, and run_problem to what
# keeps the run from being judged, empty when nothing does.
bounded() {
    local stdout=$1 stderr=$2 workdir=$3 start=$SECONDS
    shift 3
    run_status=0 run_problem=
    if [ -e "$root/timed-out" ]; then
        run_status=-1 run_problem="not run: an earlier run timed out"
        return
    fi
    (ulimit -c 0 && ulimit -f "$cap_kib" && cd "$workdir" && exec timeout -k 5 "$seconds" "$@") \
        >"$stdout" 2>"$stderr" &
    running=$!
    wait "$running" || run_status=$?
    running=
    local file
    if [ $run_status = 124 ] || { [ $run_status = 137 ] && [ $((SECONDS - start)) -ge "$seconds" ]; }; then
        : >"$root/timed-out"
        run_problem="timed out after $seconds s"
        return
    fi
    for file in "$stdout" "$stderr"; do
        if [ $run_status = 153 ] || { [ -f "$file" ] && [ "$(stat -c %s "$file")" -ge $((cap_kib << 10)) ]; }; then
            run_problem="output cut at $cap_kib KiB (status $run_status)"
        fi
    done
}

# file PATH "YYYY-MM-DD HH:MM:SS" [SIZE]: a file below the tree, with its
# parents, the time read in the zone of the moment (UTC).
file() {
    mkdir -p "$(dirname "$root/$1")"
    truncate -s "${3:-0}" "$root/$1"
    touch -d "$2" "$root/$1"
}

# run_failed LABEL: fails LABEL when the last run of `bounded` cannot be
# judged.
run_failed() {
    [ -n "$run_problem" ] || return 1
    fail "$1" "$run_problem"
}

# run_program BASE WORKDIR [PREFIX...] -- ARGUMENTS...: the program in
# WORKDIR through PREFIX, by table.sh's run_bounded within `seconds` and
# cap_kib: its output in BASE.out, its standard error in BASE.err, the
# tree's random characters in both as @@@@@@. Sets run_status, and problems
# to what kept the run from ending on its own.
run_program() {
    local base=$1 workdir=$2 start=$SECONDS case_seconds=$seconds output_cap=$((cap_kib << 10))
    shift 2
    local prefix=()
    while [ "$1" != -- ]; do
        prefix+=("$1")
        shift
    done
    shift
    problems=()
    : >"$base.out"
    : >"$base.err"
    if [ -e "$root/timed-out" ]; then
        run_status=-1
        problems+=("not run: an earlier run timed out")
        return
    fi
    run_bounded "$workdir" "$base.out" "$base.err" ${prefix[@]+"${prefix[@]}"} "$program" "$@"
    if [ "$run_status" = 124 ] || { [ "$run_status" = 137 ] && [ $((SECONDS - start)) -ge "$seconds" ]; }; then
        : >"$root/timed-out"
    fi
    sed -i "s/hostile-$suffix/hostile-@@@@@@/g" "$base.out" "$base.err"
}

# check_program STATUS EXPECTED BASE LABEL: the last run, as the table's
# rows are checked (table.sh's check_run): its status against STATUS,
# BASE.out against EXPECTED and BASE.err against the .err beside it (none:
# standard error empty); passes or fails LABEL. --update rewrites EXPECTED.
check_program() {
    case_status=$1
    check_run "$3.out" "$3.err" "$2"
    if [ ${#problems[@]} != 0 ]; then
        fail "$4" "$(printf '%s\n' "${problems[@]}")"
    elif $update; then
        pass "$4" "expected file rewritten"
    else
        pass "$4"
    fi
}

# check_whole STATUS EXPECTED BASE LABEL: check_program against a report
# built here, which --update leaves as it is.
check_whole() {
    local update=false
    check_program "$@"
}

# ---- The trees of cases.txt ----------------------------------------------
# A plain tree is data: trees/NAME.txt for the row's NAME_tree, in the
# format of tests/e2e/make_tree.sh. The function NAME_tree here, where there
# is one, runs after it: it builds below $root what the data cannot say (a
# named pipe, a socket, a device, times in the host's zone, each made only
# where the host can); where the program must run through a command that
# the table's environment cannot say (as another user, in a directory
# removed first), it sets run_through to its words, and where the host
# cannot give the case its meaning, skip_reason to why.

# The tree is trees/permissions.txt; whether its bits bind is the host's.
permissions_tree() {
    if [ -z "${as_user[*]}" ] && [ -r "$root/perm/closed" ]; then
        skip_reason="this user reads directories whatever their permission bits"
    fi
    run_through=(${as_user[@]+"${as_user[@]}"})
}

special_files_tree() {
    mkdir -p "$root/special"
    file special/a.txt "1988-08-05 00:00:00" 1
    mkfifo "$root/special/fifo"
    touch -h -d "1988-08-05 01:00:00" "$root/special/fifo"
    if perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die "$!\n"' \
        "$root/special/socket" 2>"$root/socket.err"; then
        touch -h -d "1988-08-05 02:00:00" "$root/special/socket"
    else
        skip_reason="no Unix socket could be made: $(cat "$root/socket.err")"
    fi
}

device_tree() {
    mkdir -p "$root/device"
    if mknod "$root/device/null" c 1 3 2>"$root/mknod.err"; then
        touch -h -d "1988-08-05 03:00:00" "$root/device/null"
    else
        skip_reason="no device node can be made here: $(cat "$root/mknod.err")"
    fi
}

# times/ is trees/times.txt, in UTC; whether the file system holds its
# times is the host's, and local/ is written in the host's own zone, which
# the data cannot say.
times_tree() {
    local t
    for t in 1969-07-20-20-17-40 2400-02-29-12-00-00; do
        if [ "$(stat -c %Y "$root/times/$t")" = 0 ]; then
            skip_reason="this file system cannot hold the time of $t"
            return
        fi
    done
    mkdir -p "$root/local"
    for t in "1988-08-29 10:00:00" "1999-12-31 23:59:59" "2000-01-01 00:00:00"; do
        truncate -s 1 "$root/local/${t//[ :]/-}"
        env -u TZ touch -d "$t" "$root/local/${t//[ :]/-}"
    done
    touch -d "1901-12-14 00:00:00" "$root/local/far-past"
    touch -d "2400-01-01 00:00:00" "$root/local/far-future"
}

removed_directory_tree() {
    mkdir -p "$root/gone"
    run_through=(sh -c 'rmdir "$0" && exec "$@"' "$root/gone")
}

# table_cases TREE: the rows of cases.txt that name TREE and this program,
# on the tree that TREE builds once for them.
table_cases() {
    local tree=$1 line row_tree row skip_reason= run_through=()
    if [ -f "$here/trees/${tree%_tree}.txt" ]; then
        "$here/../e2e/make_tree.sh" "$here/trees/${tree%_tree}.txt" "$root"
    fi
    if declare -F "$tree" >/dev/null; then
        "$tree"
    elif [ ! -f "$here/trees/${tree%_tree}.txt" ]; then
        fail "${tree%_tree}" "no trees/${tree%_tree}.txt and no function $tree"
        return
    fi
    while IFS= read -r line; do
        case $line in '' | '#'*) continue ;; esac
        read -r row_tree row <<<"$line"
        [ "$row_tree" = "$tree" ] || continue
        parse_case "$row"
        [ "$case_program" = "$order" ] && case_runs_on linux || continue
        if [ -n "$skip_reason" ]; then
            skip "$case_name" "$skip_reason"
        else
            table_case
        fi
    done <"$here/cases.txt"
}

# table_case: the case parse_case read, run through run_through in its
# directory and environment, and checked. Whatever its expected files hold,
# no report may carry a raw control character: grep reads it line by line,
# so one is inside a line.
table_case() {
    local base=$root/$case_name status=$case_status
    run_program "$base" "$root/$case_directory" ${run_through[@]+"${run_through[@]}"} \
        -- ${case_arguments[@]+"${case_arguments[@]}"}
    if grep -qa '[[:cntrl:]]' "$base.out" "$base.err"; then
        problems+=("a raw control character in the report:
$(grep -na '[[:cntrl:]]' "$base.out" "$base.err" | head -5 | cat -A)")
    fi
    check_program "$status" "$expected_dir/$case_name.$order.out" "$base" "$case_name"
}
# ---- The trees of cases.txt: end ------------------------------------------

# A directory of 100,000 entries: every one reported, in byte order, with
# memory bounded. The expected report is built here line by line.
huge_directory() {
    local count=100000 bound_kib=262144 cap_kib=16384
    mkdir -p "$root/huge"
    (cd "$root/huge" && seq -f 'f%06g' 0 $((count - 1)) | xargs touch -d "1988-08-06 00:00:00")
    local base=$root/huge expected=$root/huge.expected
    local prefix=()
    [ -n "$peak_memory" ] && prefix=("$peak_memory" "$root/huge.kib")
    run_program "$base" "$root" "${prefix[@]}" -- "$dos_root\\huge\\"
    local date=08/06/88
    [ "$order" = eu ] && date=06/08/88
    {
        limits_banner
        local header='Ulsa details (>= 01/01/80 00:00) for C:\tmp\hostile-@@@@@@\huge\'
        printf '%s\n%*s\n' "$header" $((78 - ${#header} - 1)) ''
        seq -f 'f%06g' 0 $((count - 1)) | awk -v date="$date" '{
            line = "    C:\\tmp\\hostile-@@@@@@\\huge\\" $0 " "
            while (length(line) < 53) line = line "."
            printf "%s%s 00:00:00%8d\n", line, date, 0 }'
        printf '%78s\n' ''
        line="     Total Space Occupied ($count files) "
        while [ ${#line} -lt 70 ]; do line+=.; done
        printf '%s%8d\n' "$line" 0
    } >"$expected"
    case_status=0
    local update=false
    check_run "$base.out" "$base.err" "$expected"
    if [ ${#problems[@]} != 0 ]; then
        fail huge-directory "not the $count lines expected: $(printf '%s\n' "${problems[@]}")"
    elif [ -z "$peak_memory" ]; then
        pass huge-directory "memory not measured: no peak_memory helper given"
    elif [ "$(cat "$root/huge.kib")" -gt $bound_kib ]; then
        fail huge-directory "peak memory $(cat "$root/huge.kib") KiB, over $bound_kib KiB"
    else
        pass huge-directory "$count entries, peak memory $(cat "$root/huge.kib") KiB"
    fi
}

# Entries created and deleted by another process while the walk runs: no
# crash, no line that is not a line of the report, and every file that
# exists throughout reported exactly once.
churn() {
    local stable=200 runs=20
    mkdir -p "$root/churn/hot" "$root/churn/stable"
    (cd "$root/churn/stable" && seq -f 's%03g' 1 $stable | xargs touch -d "1988-08-08 00:00:00")
    (
        trap - ERR
        set +e
        cd "$root/churn/hot" || exit
        i=0
        while :; do
            : >"x$i"
            mkdir "d$i" && : >"d$i/inner"
            rm -rf "x$((i - 20))" "d$((i - 10))"
            i=$((i + 1))
        done
    ) &
    background=$!
    local run problems=0 out=$root/churn.out
    local date='[0-9][0-9]/[0-9][0-9]/([0-9][0-9] |[0-9][0-9][0-9])[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
    for run in $(seq 1 $runs); do
        bounded "$out" "$out.err" "$root" "$program" "$dos_root\\churn"
        if run_failed churn; then
            problems=1
            break
        fi
        # A directory deleted between the listing of its parent and its
        # own search is one the report leaves out, and says so: status 3,
        # and a line for each such directory alone.
        local status=$run_status strays
        strays=$(grep -Evc '^morvelis: could not read C:.*\\churn\\hot\\d[0-9]+\\\*\.\*: no such directory$' "$out.err" || true)
        if [ "$strays" != 0 ] || { [ $status -ne 0 ] && ! { [ $status -eq 3 ] && [ -s "$out.err" ]; }; } ||
            { [ $status -eq 0 ] && [ -s "$out.err" ]; }; then
            fail churn "run $run: status $status, stderr: $(head -c 300 "$out.err")"
            problems=1
            break
        fi
        # After the banner: the header, its filler, then file lines, lines
        # of failed searches, the blank line and the totals.
        local bad
        bad=$(tail -n +5 "$out" | grep -Evc -e "^    C:.{47}$date {0,7}[0-9]+$" \
            -e '^no files found in the directory C:.* *$' -e '^ {78}$' \
            -e '^     Total Space Occupied \([0-9]+ files\) \.+ *[0-9]+$' || true)
        local found
        found=$(grep -c '\\churn\\stable\\s[0-9][0-9][0-9] ' "$out" || true)
        if [ "$bad" != 0 ] || [ "$found" != $stable ] || [ "$(wc -l <"$out")" -lt $((stable + 6)) ] ||
            ! sed -n 3p "$out" | grep -q '^Ulsa details (>= 01/01/80 00:00) for C:.*\\churn$' ||
            ! tail -1 "$out" | grep -q '^     Total Space Occupied'; then
            fail churn "run $run: $bad stray line(s), $found of $stable lasting files"
            grep -Ev -e "^    C:.{47}$date {0,7}[0-9]+$" "$out" | head -5 | cat -A || true
            problems=1
            break
        fi
    done
    stop_process background
    if [ $problems = 0 ]; then
        pass churn "$runs runs during creation and deletion, $stable lasting files each time"
    fi
}

# A directory that another process keeps replacing with a link to a
# decoy directory, and back: the walk may find either, or neither, but never
# enters the link, so the decoy's file never shows below the link's name.
swapped_link() {
    local runs=100 followed=0 run out=$root/swap.out
    mkdir -p "$root/swap/decoy" "$root/swap/flip"
    : >"$root/swap/decoy/decoy-file"
    for run in $(seq 1 300); do
        mkdir "$root/swap/pad$run"
        : >"$root/swap/pad$run/f"
    done
    (
        trap - ERR
        set +e
        cd "$root/swap" || exit
        while :; do
            rm -rf flip && ln -s decoy flip && rm -f flip && mkdir flip && : >flip/inner
        done
    ) &
    background=$!
    for run in $(seq 1 $runs); do
        bounded "$out" "$out.err" "$root" "$program" "$dos_root\\swap"
        if run_failed swapped-link; then
            break
        elif [ $run_status -ge 128 ]; then
            fail swapped-link "run $run ended by signal $((run_status - 128)): $(head -c 300 "$out.err")"
            break
        elif grep -q 'flip\\decoy-file' "$out" "$out.err"; then
            followed=$((followed + 1))
        fi
    done
    stop_process background
    if [ -n "$run_problem" ] || [ $run_status -ge 128 ]; then
        return
    elif [ $followed = 0 ]; then
        pass swapped-link "$runs runs while a directory and a link took turns, never entered"
    else
        fail swapped-link "the link was entered in $followed of $runs runs"
    fi
}

# A reader that goes away after the first line (| head -1) ends the program
# at once, quietly by SIGPIPE, or where that is ignored with the failed
# write said and status 2: it stops at the first write that fails, after at most
# a full pipe (64 KiB) of lines and what the platform reads ahead, while a
# walk of the rest would enter every one of thousands of directories, which
# strace shows.
closed_pipe() {
    local dirs=12000
    mkdir -p "$root/pipe"
    (cd "$root/pipe" && seq -f 'd%05g' 1 $dirs | xargs mkdir && seq -f 'd%05g/file' 1 $dirs | xargs touch)
    local out=$root/pipe.out
    mkfifo "$root/pipe.fifo"
    # With SIGPIPE ignored, as many a parent leaves it, the failed write is
    # seen and said as every other, with status 2: a cut report.
    local said='morvelis: the report could not be written: Broken pipe'
    closed_pipe_run env --ignore-signal=PIPE
    run_failed closed-pipe && return
    if [ $run_status != 2 ] || [ "$(cat "$out.err")" != "$said" ]; then
        fail closed-pipe "SIGPIPE ignored: status $run_status, stderr: $(head -c 300 "$out.err")"
        return
    fi
    if ! strace -o /dev/null true 2>/dev/null; then
        skip closed-pipe "status 2 and said, but the walk's length is not checked: strace cannot run here"
        return
    fi
    local kind opened seconds=60 cap_kib=16384
    for kind in ignore default; do
        closed_pipe_run strace -f -qq -e trace=openat,openat2 -o "$out.trace" env --$kind-signal=PIPE
        run_failed closed-pipe && return
        if [ "$(stat -c %s "$out.trace")" -ge $((cap_kib << 10)) ]; then
            fail closed-pipe "SIGPIPE $kind: the trace cut at $cap_kib KiB"
            return
        fi
        opened=$(grep 'O_DIRECTORY' "$out.trace" | grep -o '"d[0-9]*"' | sort -u | wc -l)
        if [ "$kind" = ignore ] && { [ $run_status != 2 ] || [ "$(cat "$out.err")" != "$said" ]; }; then
            fail closed-pipe "SIGPIPE ignored, under strace: status $run_status, stderr: $(head -c 300 "$out.err")"
            return
        fi
        if { [ "$kind" = default ] && [ -s "$out.err" ]; } || [ "$opened" -gt $((dirs / 2)) ]; then
            fail closed-pipe "SIGPIPE $kind: $opened of $dirs directories entered, stderr: $(head -c 300 "$out.err")"
            return
        fi
        eval "opened_$kind=$opened status_$kind=$run_status"
    done
    # shellcheck disable=SC2154
    pass closed-pipe "directories entered of $dirs: $opened_ignore with SIGPIPE ignored (status 2, said), $opened_default with SIGPIPE at its default (status $status_default)"
}

# closed_pipe_run PREFIX...: the program on the pipe tree, its output read by
# a reader that goes away after the first line.
closed_pipe_run() {
    head -1 <"$root/pipe.fifo" >/dev/null &
    local reader=$!
    bounded "$root/pipe.fifo" "$out.err" "$root" "$@" "$program" "$dos_root\\pipe"
    # Gone by now, unless no run opened the pipe.
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
}

# ---- Resource limits ------------------------------------------------------
# Limits that a hostile user (or a crowded machine) sets on the address
# space, the open files and the stack, each set with prlimit in the case:
# down to a small limit the report stays whole, with the read-ahead and
# without it; where the host truly cannot give a directory's entries, the
# report keeps its "no files found" line, standard error names the
# directory and the reason, and the status is 3. The cases of address space,
# stack and memory run in builds without a sanitizer only.

limits_sanitized=0
grep -qa -e __asan_init -e __tsan_init "$program" && limits_sanitized=1

# The whole report the program must print for the tree below HOST_DIR when
# started at DOS_START, built here from find: every file, in depth-first
# byte order of the names, all written 1988-08-10 00:00:00.
# limits_expected OUT HOST_DIR DOS_START
limits_expected() {
    local out=$1 dir=$2 start=$3 date=08/10/88
    [ "$order" = eu ] && date=10/08/88
    local header="Ulsa details (>= 01/01/80 00:00) for ${start//hostile-$suffix/hostile-@@@@@@}"
    {
        limits_banner
        printf '%s\n%*s\n' "$header" $((78 - ${#header} - 1)) ''
        (cd "$dir" && find . -type f -printf '%P\t%s\n') | sed 's|/|\x01|g' | LC_ALL=C sort |
            sed 's|\x01|\\|g' | prefix="${start//hostile-$suffix/hostile-@@@@@@}\\" awk -F'\t' -v date="$date" '{
                line = "    " ENVIRON["prefix"] $1 " "
                while (length(line) < 53) line = line "."
                printf "%s%s 00:00:00%8d\n", substr(line, 1, 53), date, $2
                files++; bytes += $2 }
            END {
                printf "%78s\n", ""
                line = "     Total Space Occupied (" files " files) "
                while (length(line) < 70) line = line "."
                printf "%s%8d\n", line, bytes }'
    } >"$out"
}

# The banner, as the other cases have it.
limits_banner() { head -2 "$expected_dir/deep-chain.$order.out"; }

# limits_check LABEL NAME STATUS BASE: one run against
# expected/NAME.ORDER.out, which several runs share.
limits_check() {
    check_program "$3" "$expected_dir/$2.$order.out" "$4" "$1"
}

# A tree of 3,906 directories (five in each, five levels) with two files
# in each: reading it ahead once wanted thousands of descriptors at once.
limits_fan_tree() {
    local d=$root/lim/fan
    mkdir -p "$d"
    (cd "$d" && mkdir -p d{1..5}/d{1..5}/d{1..5}/d{1..5}/d{1..5} &&
        find . -type d | sed 's|$|/f1|' | xargs truncate -s 1 &&
        find . -type d | sed 's|$|/f2|' | xargs truncate -s 2 &&
        find . -type f -print0 | xargs -0 touch -d "1988-08-10 00:00:00")
}

# A chain of `levels` directories named `name`, a file in each.
limits_chain() {
    local path=$1 name=$2 levels=$3 level
    for level in $(seq 1 "$levels"); do
        path+=/$name
        file "${path#"$root"/}/f$level" "1988-08-10 00:00:00" "$level"
    done
}

# limits_fan_run "LIMIT THREADS" LABEL: the fan tree under one prlimit
# limit, with the read-ahead at its default or MORVELIS_THREADS=0.
limits_fan_run() {
    set -- $1 "$2"
    local threads=()
    [ "$2" != default ] && threads=(env "$2")
    run_program "$root/lim/fan" "$root" prlimit "--$1" "${threads[@]}" -- "$dos_root\\lim\\fan"
    check_whole 0 "$root/lim/fan.expected" "$root/lim/fan" "limits-fan-$3-${2#MORVELIS_}"
}

limits_open_files() {
    # Started by relative paths ("C:chain\\"), so that the paths are short:
    # a chain of 30, and the deepest chain 79-character paths allow, where
    # the pattern of the 36th level below z is exactly 79 characters long,
    # and the two below it are too deep to search.
    limits_chain "$root/lim/chain" c 30
    limits_chain "$root/lim/z" a 38
    local run
    for run in "nofile=130 default" "nofile=16 default" "nofile=16 MORVELIS_THREADS=0" \
        "nofile=8 MORVELIS_THREADS=0"; do
        limits_fan_run "$run" "${run%% *}"
    done
    run_program "$root/lim/chain" "$root/lim" prlimit --nofile=32 env MORVELIS_THREADS=0 -- "chain\\"
    limits_check limits-chain-nofile=32-THREADS=0 limits-chain-nofile-32 0 "$root/lim/chain"
    for run in default MORVELIS_THREADS=0; do
        local threads=()
        [ "$run" != default ] && threads=(env "$run")
        run_program "$root/lim/z" "$root/lim" prlimit --nofile=16 "${threads[@]}" -- "z\\"
        limits_check "limits-deepest-nofile=16-${run#MORVELIS_}" limits-deepest-nofile-16 3 "$root/lim/z"
    done
}

limits_address_space_and_stack() {
    local run
    if [ $limits_sanitized = 1 ]; then
        skip limits-address-space "a sanitizer's runtime reserves terabytes of address space: it cannot start under such a limit"
        skip limits-stack "a sanitizer's frames are several times bigger than the program's own"
        return
    fi
    # Every worker's thread once reserved 8 MiB of stack and 64 MiB of
    # memory arena: at 256 MiB the read-ahead failed to make one and the
    # program ended on an uncaught exception, the report lost. 16 MiB is a
    # little more than the program needs to start.
    limits_fan_run "as=$((256 << 20)) default" as=256MiB
    limits_fan_run "as=$((16 << 20)) default" as=16MiB
    limits_fan_run "as=$((16 << 20)) MORVELIS_THREADS=0" as=16MiB
    limits_fan_run "stack=$((32 << 10)) default" stack=32KiB
    limits_fan_run "stack=$((32 << 10)) MORVELIS_THREADS=0" stack=32KiB
    # The walk runs on a stack of the program's own: the limit on the
    # process's stack no longer matters to it. The deepest chain
    # (limits_open_files made it) and the fan died of SIGSEGV once below 28
    # and 20 KiB; below about 20 KiB the host's loader itself fails, at
    # random, to map the C library, before the program starts.
    limits_fan_run "stack=$((24 << 10)) default" stack=24KiB
    limits_fan_run "stack=$((24 << 10)) MORVELIS_THREADS=0" stack=24KiB
    for run in default MORVELIS_THREADS=0; do
        local threads=()
        [ "$run" != default ] && threads=(env "$run")
        run_program "$root/lim/z" "$root/lim" prlimit --stack=$((24 << 10)) "${threads[@]}" -- "z\\"
        limits_check "limits-deepest-stack=24KiB-${run#MORVELIS_}" limits-deepest-nofile-16 3 "$root/lim/z"
    done
    # A listing that needs more than the address space allows: 100,000
    # names of 200 bytes, 20 MB of names as 1,000,000 names of 8.3 would
    # hold. It cannot be made in 32 MiB, and says so.
    local big=$root/lim/tight/big long
    mkdir -p "$big" "$root/lim/tight/after"
    long=$(printf 'n%.0s' {1..194})
    (cd "$big" && seq -f "${long}%06g" 1 100000 | xargs touch -d "1988-08-10 00:00:00")
    file lim/tight/a.txt "1988-08-10 00:00:00" 1
    file lim/tight/after/z.txt "1988-08-10 00:00:00" 2
    for run in MORVELIS_THREADS=0 default; do
        local threads=()
        [ "$run" != default ] && threads=(env "$run")
        run_program "$root/lim/tight" "$root" prlimit --as=$((32 << 20)) "${threads[@]}" -- "$dos_root\\lim\\tight"
        limits_check "limits-listing-as=32m-${run#MORVELIS_}" limits-listing-as-32m 3 "$root/lim/tight"
    done
}

# Sixteen directories of 100,000 entries each, the bind mounts of one on a
# tmpfs, in a mount namespace of their own that ends with the case (16 times
# 100,000 shows what 16 times 1,000,000 showed: each worker held a whole
# listing at once, 88 MiB against 9.6 MiB without the read-ahead). Peak
# memory with the read-ahead at most 16 MiB over its peak without; whole at
# 128 MiB of address space.
limits_siblings() {
    if [ $limits_sanitized = 1 ]; then
        skip limits-siblings "a sanitizer's allocator decides the peak memory, and its runtime cannot start at 128 MiB of address space"
        return
    fi
    local d=$root/lim/sib i
    mkdir -p "$d/src" "$d/tree"
    for i in $(seq -w 1 16); do mkdir "$d/tree/s$i"; done
    if ! unshare --mount --propagation private true 2>"$d/unshare.err"; then
        skip limits-siblings "no mount namespace here: $(head -1 "$d/unshare.err")"
        return
    fi
    # The namespace is held by a shell that makes the tree in it and then
    # sleeps; each run enters it.
    unshare --mount --propagation private bash -c '
        set -e
        d=$1
        mount -t tmpfs -o size=256m tmpfs "$d/src"
        (cd "$d/src" && seq -f "f%06g" 0 99999 | xargs touch -d "1988-08-10 00:00:00")
        for s in "$d"/tree/s*; do mount --bind "$d/src" "$s"; done
        : >"$d/ready"
        exec sleep infinity
    ' limits "$d" 2>"$d/ns.err" &
    background=$!
    local wait_tenths=0
    while [ ! -e "$d/ready" ]; do
        if ! kill -0 "$background" 2>/dev/null || [ $wait_tenths -ge 1200 ]; then
            fail limits-siblings "the tree could not be made: $(head -3 "$d/ns.err")"
            return
        fi
        sleep 0.1
        wait_tenths=$((wait_tenths + 1))
    done
    local measure=() run seconds=60 cap_kib=163840
    for run in off on as128; do
        local limit=(env MORVELIS_THREADS=0)
        [ $run = on ] && limit=(env)
        [ $run = as128 ] && limit=(prlimit --as=$((128 << 20)))
        [ -n "$peak_memory" ] && measure=("$peak_memory" "$d/$run.kib")
        bounded "$d/$run.out" "$d/$run.err" "$root" nsenter --target "$background" --mount \
            "${limit[@]}" "${measure[@]}" "$program" "C:${d//\//\\}\\tree"
        if run_failed "limits-siblings-$run"; then
            return
        fi
        md5sum <"$d/$run.out" >"$d/$run.sum"
        echo $run_status >"$d/$run.status"
        rm "$d/$run.out"
    done
    stop_process background
    local date=08/10/88 sum
    [ "$order" = eu ] && date=10/08/88
    sum=$({
        limits_banner
        local header="Ulsa details (>= 01/01/80 00:00) for C:${d//\//\\}\\tree"
        printf '%s\n%*s\n' "$header" $((78 - ${#header} - 1)) ''
        for i in $(seq -w 1 16); do
            seq -f 'f%06g' 0 99999 | prefix="C:${d//\//\\}\\tree\\s$i\\" awk -v date="$date" '{
                line = "    " ENVIRON["prefix"] $0 " "
                while (length(line) < 53) line = line "."
                printf "%s%s 00:00:00%8d\n", substr(line, 1, 53), date, 0 }'
        done
        printf '%78s\n' ''
        line="     Total Space Occupied (1600000 files) "
        while [ ${#line} -lt 70 ]; do line+=.; done
        printf '%s%8d\n' "$line" 0
    } | md5sum)
    local run problems=0
    for run in off on as128; do
        if [ "$(cat "$d/$run.sum")" != "$sum" ] || [ "$(cat "$d/$run.status")" != 0 ] || [ -s "$d/$run.err" ]; then
            fail "limits-siblings-$run" "not the whole report of 1,600,000 files: status $(cat "$d/$run.status"), stderr: $(head -c 300 "$d/$run.err")"
            problems=1
        fi
    done
    if [ $problems = 1 ]; then
        return
    elif [ -z "$peak_memory" ]; then
        pass limits-siblings "1,600,000 files whole, also at 128 MiB; memory not measured: no peak_memory helper given"
        return
    fi
    local off on
    off=$(cat "$d/off.kib") on=$(cat "$d/on.kib")
    if [ "$on" -gt $((off + 16384)) ]; then
        fail limits-siblings "peak memory $on KiB with the read-ahead, more than 16 MiB over $off KiB without"
    else
        pass limits-siblings "1,600,000 files whole, also at 128 MiB; peak memory $on KiB with the read-ahead, $off KiB without"
    fi
}

resource_limits() {
    mkdir -p "$root/lim"
    limits_fan_tree
    limits_expected "$root/lim/fan.expected" "$root/lim/fan" "$dos_root\\lim\\fan"
    limits_open_files
    limits_address_space_and_stack
    limits_siblings
}
# ---- Resource limits: end -------------------------------------------------

# ---- Injected faults ------------------------------------------------------
# Each call the walk makes to read a directory (the status of an entry, the
# open of a directory, the reading of its names), failed once with each
# error, at every place in the run it is called, by strace, with the
# read-ahead on and off. Whatever fails, the report is whole with status 0,
# or the program says on standard error what it left out and ends with
# status 3: never status 0 with files missing (a failed status read once
# dropped an entry, or a whole subtree, so). ENOENT on a status read is no
# fault: the entry is gone. Calls the loader makes count too; a program the
# loader could not start (127) has said so.
injected_faults() {
    if [ "$order" != us ]; then
        skip injected-faults "the eu program walks with the same code; run with the us one"
        return
    fi
    if ! command -v strace >/dev/null; then
        skip injected-faults "no strace here (apt-get install strace)"
        return
    fi
    if grep -qa __tsan_init "$program"; then
        skip injected-faults "ThreadSanitizer's runtime makes calls of its own, and slowly; the other builds inject"
        return
    fi
    if ! strace -f -qq -o /dev/null true 2>/dev/null; then
        skip injected-faults "strace cannot trace here (ptrace not allowed)"
        return
    fi
    file inj/a.txt "1988-08-01 10:00:00" 1
    file inj/sub/b.txt "1988-08-01 10:00:00" 2
    file inj/sub/deeper/c.txt "1988-08-01 10:00:00" 3
    file inj/sub/deeper/d.txt "1988-08-01 10:00:00" 4
    file inj/z/e.txt "1988-08-01 10:00:00" 5
    local whole=$root/inj.whole out=$root/inj.out
    bounded "$whole" "$whole.err" "$root" env MORVELIS_THREADS=0 "$program" "$dos_root\\inj"
    if run_failed injected-faults || [ "$run_status" != 0 ] || [ -s "$whole.err" ]; then
        fail injected-faults "the run without faults: status $run_status, $(head -c 200 "$whole.err")"
        return
    fi
    local row call errors error threads count n runs=0 whole_runs=0 said_runs=0 bad=0
    # call  errors  (each row once with the read-ahead on, once off)
    local table=(
        "newfstatat EIO,ESTALE,ENOMEM,EMFILE,ENFILE,EINTR,EACCES"
        "openat EIO,ENOMEM,EMFILE,ENFILE,EINTR,EACCES,ENOENT"
        "openat2 EIO,ENOMEM,EMFILE,EACCES,ENOENT"
        "getdents64 EIO,ENOMEM,EINTR"
        "fstat EIO,ENOMEM"
    )
    for row in "${table[@]}"; do
        read -r call errors <<<"$row"
        for threads in 0 4; do
            # How often the run makes the call, then a fault at each.
            (cd "$root" && MORVELIS_THREADS=$threads ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
                strace -f -qq -c -e trace="$call" -o "$root/inj.count" \
                "$program" "$dos_root\\inj" >/dev/null 2>&1) || true
            count=$(awk -v c="$call" '$NF == c { print $4 }' "$root/inj.count")
            [ -n "$count" ] || count=0
            for error in ${errors//,/ }; do
                for n in $(seq 1 "$count"); do
                    runs=$((runs + 1))
                    # LeakSanitizer cannot run under ptrace.
                    bounded "$out" "$out.err" "$root" env MORVELIS_THREADS=$threads \
                        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o /dev/null \
                        -e trace="$call" -e inject="$call:error=$error:when=$n" "$program" "$dos_root\\inj"
                    if run_failed injected-faults; then
                        return
                    elif [ "$run_status" = 0 ] && cmp -s "$out" "$whole" &&
                        ! grep -qv '^morvelis: the local time zone could not be read: times are in UTC$' "$out.err"; then
                        # Whole; a failed read of the zone file (TZ=UTC) may be said.
                        whole_runs=$((whole_runs + 1))
                    elif { [ "$run_status" = 3 ] || [ "$run_status" = 127 ]; } && [ -s "$out.err" ]; then
                        said_runs=$((said_runs + 1))
                    else
                        bad=$((bad + 1))
                        [ $bad -le 5 ] && echo "  $call $error at $n, $threads threads: status $run_status," \
                            "$(diff "$whole" "$out" | grep -c '^[<>]' || true) lines differ, stderr: $(head -c 200 "$out.err")"
                    fi
                done
            done
        done
    done
    if [ $bad != 0 ]; then
        fail injected-faults "$bad of $runs runs ended otherwise (above)"
    else
        pass injected-faults "$runs runs: $whole_runs whole with status 0, $said_runs said on standard error with status 3 (or 127, the loader)"
    fi
}
# ---- Injected faults: end -------------------------------------------------

# A worker still at a listing nobody wants when the walk ends: through
# slowfs (bench/slowfs.c), whose getattr of p/b fails while its lookup
# answers, p is read ahead, its subdirectory b queued by the kind p's
# listing gave and listed by a worker; then p's own status call of b fails,
# b is lost, and the walk never asks for it. The walk ends while that worker
# is at b's 500 status calls, 1 ms each. Once without strace at the default
# count of workers, once with two and the process's exit held 2 s by
# strace, time a worker still running would spend reading what the exit
# has destroyed (the sanitizer build says so, and hung without the delay):
# both give the report, the status and the one line of standard error of
# expected/worker-at-exit.
worker_at_exit() {
    if [ "$(id -u)" != 0 ] || [ ! -c /dev/fuse ]; then
        skip worker-at-exit "mounting slowfs needs root and /dev/fuse"
        return
    fi
    if ! command -v gcc >/dev/null || ! command -v fusermount3 >/dev/null || ! pkg-config --exists fuse3 2>/dev/null; then
        skip worker-at-exit "slowfs needs gcc, fuse3 and libfuse3-dev (apt-get install gcc fuse3 libfuse3-dev pkg-config)"
        return
    fi
    if ! strace -f -qq -o /dev/null true 2>/dev/null; then
        skip worker-at-exit "strace cannot trace here (apt-get install strace, and ptrace allowed)"
        return
    fi
    # shellcheck disable=SC2046
    gcc -std=gnu11 -O2 -pthread -o "$root/slowfs" "$here/../../bench/slowfs.c" $(pkg-config --cflags --libs fuse3)
    local i
    for i in $(seq 100); do file "exit-src/a/y$i" "1988-08-01 10:00:00" "$i"; done
    for i in $(seq 500); do file "exit-src/p/b/x$i" "1988-08-01 10:00:00" 1; done
    file exit-src/p/f "1988-08-01 10:00:00" 7
    mkdir "$root/exit"
    "$root/slowfs" -f -o ro,delay=1000,fail=./p/b "$root/exit-src" "$root/exit" 2>"$root/slowfs.log" &
    background=$!
    for i in $(seq 500); do mountpoint -q "$root/exit" && break; sleep 0.01; done
    if ! mountpoint -q "$root/exit"; then
        fail worker-at-exit "slowfs did not mount: $(head -c 300 "$root/slowfs.log")"
        return
    fi
    local base=$root/exit expected=$expected_dir/worker-at-exit.$order.out
    # A zone with changes, whose table exit frees.
    run_program "$base" "$root" env -u MORVELIS_THREADS TZ=Europe/Berlin -- "$dos_root\\exit"
    check_program 3 "$expected" "$base" worker-at-exit
    # LeakSanitizer cannot run under ptrace.
    run_program "$base" "$root" env MORVELIS_THREADS=2 TZ=Europe/Berlin ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -qq -o /dev/null -e trace=exit_group -e inject=exit_group:delay_enter=2s -- "$dos_root\\exit"
    check_program 3 "$expected" "$base" worker-at-exit-delayed
    fusermount3 -u "$root/exit"
    stop_process background
}

# ---- Zones, closed pipes and memory limits --------------------------------
# A zone the C library would open and wait on (a FIFO) or read as garbage
# (a device), by each way TZ leads to a file: refused before it is opened,
# said once, times in UTC. TZDIR is relative, as the C library allows, to
# the run's directory.
zone_files_tree() {
    file zonefiles/files/a.txt "1988-08-01 10:00:00" 1
    mkdir -p "$root/zonefiles/zones/Fifo"
    mkfifo "$root/zonefiles/zones/Fifo/Zone" "$root/zonefiles/zones/posixrules"
}

# A memory cgroup of 4 and of 8 MiB, which a walk alone fits: with 128
# workers and with the default count the report stays whole, the
# read-ahead's listings and workers within a share of the limit, where the
# host's OOM killer once ended the run. It needs root and a memory
# controller to make a cgroup with (v2 at /sys/fs/cgroup, else v1's).
memory_cgroup() {
    if [ "$(id -u)" != 0 ]; then
        skip memory-cgroup "needs root to make a memory cgroup"
        return
    fi
    if [ $limits_sanitized = 1 ]; then
        skip memory-cgroup "the sanitizers' runtimes touch far more memory than the program"
        return
    fi
    local own group= kind
    if grep -qw memory /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
        own=$(sed -n 's/^0:://p' /proc/self/cgroup)
        kind=v2
        group=/sys/fs/cgroup${own%/}/morvelis-hostile-$$
    elif [ -d /sys/fs/cgroup/memory ]; then
        own=$(sed -n 's/^[0-9]*:\([^:]*,\)\{0,1\}memory\(,[^:]*\)\{0,1\}://p' /proc/self/cgroup)
        kind=v1
        group=/sys/fs/cgroup/memory${own%/}/morvelis-hostile-$$
    fi
    if [ -z "$group" ] || ! mkdir "$group" 2>/dev/null; then
        skip memory-cgroup "no memory cgroup can be made here${group:+ ($group)}"
        return
    fi
    background_group=$group
    trap 'rmdir "$background_group" 2>/dev/null || true' RETURN
    local limit_file=memory.limit_in_bytes
    [ $kind = v2 ] && limit_file=memory.max
    local a b
    for a in $(seq 1 40); do
        for b in $(seq 1 52); do mkdir -p "$root/cgtree/d$a/e$b"; done
    done
    (cd "$root/cgtree" && for a in d*/e*; do echo x >"$a/f"; done)
    local whole=$root/cgtree.whole out=$root/cgtree.out
    bounded "$whole" "$whole.err" "$root" env MORVELIS_THREADS=0 "$program" "$dos_root\\cgtree\\"
    if run_failed memory-cgroup || [ "$run_status" != 0 ] || [ -s "$whole.err" ]; then
        fail memory-cgroup "the run without a limit: status $run_status, $(head -c 200 "$whole.err")"
        return
    fi
    local mib threads said=()
    for mib in 4 8; do
        echo $((mib << 20)) >"$group/$limit_file"
        for threads in 128 ""; do
            bounded "$out" "$out.err" "$root" sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$group" \
                env ${threads:+MORVELIS_THREADS=$threads} "$program" "$dos_root\\cgtree\\"
            run_failed memory-cgroup && return
            if [ "$run_status" != 0 ] || [ -s "$out.err" ] || ! cmp -s "$out" "$whole"; then
                fail memory-cgroup "$mib MiB ($kind), ${threads:-the default} workers: status $run_status," \
                    "$(wc -l <"$out") of $(wc -l <"$whole") lines, stderr: $(head -c 200 "$out.err")"
                return
            fi
        done
        said+=("$mib MiB")
    done
    pass memory-cgroup "$kind, whole at ${said[*]} with 128 and the default workers"
}

# The table's trees in their order, each in a case of its own, then the
# cases that are procedures.
trees=()
while IFS= read -r line; do
    case $line in '' | '#'*) continue ;; esac
    read -r tree _ <<<"$line"
    [[ " ${trees[*]} " == *" $tree "* ]] || trees+=("$tree")
done <"$here/cases.txt"
for tree in "${trees[@]}"; do
    chosen_case "${tree%_tree}" || continue
    run_case "${tree%_tree}" table_cases "$tree"
done
for case_function in huge_directory churn swapped_link closed_pipe resource_limits injected_faults memory_cgroup worker_at_exit; do
    chosen_case "$case_function" || continue
    run_case "$case_function" "$case_function"
done

failures=$(wc -l <"$root/failures")
if [ "$failures" != 0 ]; then
    echo "$failures hostile case(s) failed ($order)"
    exit 1
elif [ ! -s "$root/passes" ] && [ -s "$root/skips" ]; then
    echo "every hostile case here was skipped ($order)"
    exit 77
elif [ ! -s "$root/passes" ]; then
    echo "no hostile case ran ($order)"
    exit 1
fi
