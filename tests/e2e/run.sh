#!/usr/bin/env bash
# Runs one of the POSIX programs on a small tree with exact times, for each
# case of cases.txt that is its own and the host's (the format is in
# table.sh), and compares each whole output, and its exit status, with the
# table and expected/NAME.PROGRAM.out.
#
#   tests/e2e/run.sh PROGRAM us|eu            compare
#   tests/e2e/run.sh PROGRAM us|eu --update   rewrite the expected files
#
# The tree lives in /tmp/morvelis-e2e.XXXXXX; the six random characters are
# written as @@@@@@ in the expected files, so the columns stay the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/table.sh"
[ $# -ge 2 ] || { echo "usage: $0 PROGRAM us|eu [--update]" >&2; exit 2; }
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
order=$2
case ${3:-} in
'') ;;
--update) update=true ;;
*) echo "run.sh: unknown option $3" >&2; exit 2 ;;
esac
[ -x "$program" ] || { echo "run.sh: no program $program" >&2; exit 2; }
case_seconds=20

export LC_ALL=C
root=$(mktemp -d /tmp/morvelis-e2e.XXXXXX)
work=$(mktemp -d /tmp/morvelis-e2e-work.XXXXXX)
trap 'chmod -R u+w "$root"; rm -rf "$root" "$work"' EXIT
suffix=${root##*.}
tree_root=$root
tree_dos_root="C:${root//\//\\}"

# file PATH "YYYY-MM-DD HH:MM:SS" SIZE, in UTC
file() {
    mkdir -p "$(dirname "$root/$1")"
    truncate -s "$3" "$root/$1"
    TZ=UTC touch -d "$2" "$root/$1"
}
file WORK/README.TXT "1988-08-01 00:00:00" 1200
file WORK/BUDGET.WK1 "1988-08-15 17:45:13" 20480
file WORK/.profile "1988-08-20 12:00:00" 5
file WORK/LETTERS/MEMO.TXT "1988-08-29 10:00:00" 812
file WORK/LETTERS/OLD.TXT "1988-07-31 23:59:58" 90
file WORK/LETTERS/readonly.txt "1988-09-01 08:30:00" 64
chmod a-w "$root/WORK/LETTERS/readonly.txt"
mkdir -p "$root/WORK/EMPTY"
file WORK/NOTES.TXT/IDEAS.DOC "1988-08-02 11:30:00" 300
file WORK/FUTURE.DAT "2001-02-03 04:05:06" 1
file WORK/ANCIENT.DAT "1975-06-01 00:00:00" 2
file WORK/Mixed.Case.txt "1988-08-29 09:59:59" 3
file WORK/HUGE.BIN "1990-01-01 00:00:00" 3221225472
# A chain whose fifth level no longer fits a DOS path.
file DEEP/D1234567/D1234567/D1234567/D1234567/F4.TXT "1988-08-02 00:00:00" 4
file DEEP/D1234567/D1234567/D1234567/D1234567/D1234567/F5.TXT "1988-08-02 00:00:00" 5
ln -s LETTERS "$root/WORK/LINKDIR"
TZ=UTC touch -h -d "1988-08-30 00:00:00" "$root/WORK/LINKDIR"
# A directory whose name is longer than 8.3.
file Appointments/JAN.TXT "1988-08-03 09:00:00" 10

while read_case; do
    [ "$case_program" = "$order" ] && case_runs_on linux || continue
    [ -d "$root/$case_directory" ] || { echo "run.sh: $case_name starts in $case_directory, not in the tree" >&2; exit 2; }
    out=$work/$case_name.$order.out
    err=$work/$case_name.$order.err
    run_bounded "$root/$case_directory" "$out" "$err" "$program" ${case_arguments[@]+"${case_arguments[@]}"}
    LC_ALL=C sed -i "s/morvelis-e2e\.$suffix/morvelis-e2e.@@@@@@/g" "$out" "$err"
    check_run "$out" "$err" "$here/expected/$case_name.$order.out"
    finish_case
done <"$here/cases.txt"

# A report that cannot be written must not pass for one that was.
if [ -w /dev/full ]; then
    problems=()
    status=0
    (cd "$root" && exec timeout -k 5 "$case_seconds" "$program" WORK/) </dev/null 2>&1 >/dev/full |
        head -c "$output_cap" >"$work/full.err" || status=$?
    [ "$status" -eq 2 ] || problems+=("exit status $status, not 2")
    grep -q "the report could not be written" "$work/full.err" ||
        problems+=("standard error does not say so: $(head -c 200 "$work/full.err")")
    finish_case "full-disk ($order)"
fi

finish_table
