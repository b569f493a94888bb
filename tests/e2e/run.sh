#!/usr/bin/env bash
# Runs one of the POSIX programs on the tree of tree.txt, for each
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

"$here/make_tree.sh" "$here/tree.txt" "$root"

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
