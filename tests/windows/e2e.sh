#!/bin/bash
# Runs the Windows programs under wine on the trees of tree.txt (made by
# make_tree.sh), for the cases of cases.txt (the format is in
# tests/e2e/table.sh), and compares each whole output, byte for byte, with
# expected/NAME.PROGRAM.out: as the program reads ahead by itself, and again
# with MORVELIS_THREADS at 0 (no read-ahead), 2 and 64, each giving the same.
#   tests/windows/e2e.sh WINDOWS_BUILD [--linux LINUX_BUILD] [--update]
# --linux also runs the Linux programs on the same trees, for the cases whose
# hosts name linux, and requires the same output and standard error without
# the carriage returns. --update rewrites the expected files from this run instead.
# The caller provides a booted WINEPREFIX and the wine settings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/table.sh"
read_runner_arguments "$0" "$@"
windows_build=$host_build
: "${WINEPREFIX:?set WINEPREFIX to a booted wine prefix}"
drive_c=$WINEPREFIX/drive_c
"$here/make_tree.sh" "$drive_c"
# The read-only cases prove something only where the host itself calls the
# directory read-only.
attributes=$(cd "$drive_c" && timeout 60 wine cmd /c 'attrib C:\MORV\RO' </dev/null 2>&1 | tr -d '\r')
if [[ ${attributes%%C:*} != *R* ]]; then
    echo "e2e.sh: the host does not see C:\MORV\RO as read-only: $attributes" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

while read_case; do
    case_runs_on windows || continue
    [ -d "$drive_c/$case_directory" ] || { echo "e2e.sh: $case_name starts in $case_directory, not in C:\\" >&2; exit 2; }
    run=$work/$case_name.$case_program
    actual=$run.out
    run_bounded "$drive_c/$case_directory" "$actual" "$run.err" \
        wine "$windows_build/morvelis-$case_program.exe" ${case_arguments[@]+"${case_arguments[@]}"}
    lines_end_in_crlf "$actual" || problems+=("a line does not end in CR LF")
    check_run "$actual" "$run.err" "$here/expected/$case_name.$case_program.out"
    if [ -n "$linux_build" ] && case_runs_on linux; then
        windows_status=$run_status
        run_bounded "$drive_c/$case_directory" "$run.linux" "$run.linux-err" \
            "$linux_build/morvelis-$case_program" ${case_arguments[@]+"${case_arguments[@]}"}
        [ "$run_status" -eq "$windows_status" ] || problems+=("the Linux program exits $run_status")
        tr -d '\r' <"$run.err" | cmp -s - "$run.linux-err" ||
            problems+=("the Linux program says otherwise on standard error: $(head -c 200 "$run.linux-err")")
        tr -d '\r' <"$actual" | cmp -s - "$run.linux" ||
            problems+=("the Linux program prints otherwise:
$(diff <(tr -d '\r' <"$actual") "$run.linux" | head -40 || true)")
    fi
    if ! $update; then
        settings=(${case_env_arguments[@]+"${case_env_arguments[@]}"})
        for threads in 0 2 64; do
            case_env_arguments=(${settings[@]+"${settings[@]}"} "MORVELIS_THREADS=$threads")
            before=${#problems[@]}
            run_bounded "$drive_c/$case_directory" "$run.$threads.out" "$run.$threads.err" \
                wine "$windows_build/morvelis-$case_program.exe" ${case_arguments[@]+"${case_arguments[@]}"}
            check_run "$run.$threads.out" "$run.$threads.err" "$here/expected/$case_name.$case_program.out"
            for ((i = before; i < ${#problems[@]}; i++)); do
                problems[i]="MORVELIS_THREADS=$threads: ${problems[i]}"
            done
        done
        case_env_arguments=(${settings[@]+"${settings[@]}"})
    fi
    finish_case
done <"$here/cases.txt"

# A reader that goes away ends the program with status 2, said as a broken
# pipe, as on Linux where SIGPIPE is ignored: the report, far longer than
# the pipe and the output block, cannot be finished.
problems=()
mkdir -p "$drive_c/PIPE"
for i in $(seq 1 3000); do : >"$drive_c/PIPE/F$i.TXT"; done
status=0
first=$( { (cd "$drive_c" && exec timeout -k 5 "$case_seconds" wine "$windows_build/morvelis-us.exe" 'C:PIPE\') \
    2>&1 >&3 3>&- | head -c "$output_cap" >"$work/pipe.err"; } 3>&1 </dev/null | head -n 1) || status=$?
[ "$status" -eq 2 ] || problems+=("exit status $status, not 2")
[ "$(tr -d '\r' <"$work/pipe.err")" = 'morvelis: the report could not be written: Broken pipe' ] ||
    problems+=("standard error: $(head -c 200 "$work/pipe.err")")
[[ $first == morvelis-us* ]] || problems+=("first line: $first")
finish_case closed-pipe

finish_table
