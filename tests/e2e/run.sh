#!/usr/bin/env bash
# Runs one of the real programs on a small tree with exact times and
# compares each whole output, and its exit status, with the expected file.
#
#   tests/e2e/run.sh PROGRAM us|eu            compare
#   tests/e2e/run.sh PROGRAM us|eu --update   rewrite the expected files
#
# The tree lives in /tmp/morvelis-e2e.XXXXXX; the six random characters are
# written as @@@@@@ in the expected files, so the columns stay the same.
set -u
program=$1
order=$2
update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
expected_dir=$here/expected

export TZ=UTC LC_ALL=C
root=$(mktemp -d /tmp/morvelis-e2e.XXXXXX)
trap 'chmod -R u+w "$root"; rm -rf "$root"' EXIT
suffix=${root##*.}
dos_root="C:${root//\//\\}"

# file PATH "YYYY-MM-DD HH:MM:SS" SIZE
file() {
    mkdir -p "$(dirname "$root/$1")"
    truncate -s "$3" "$root/$1"
    touch -d "$2" "$root/$1"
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
ln -s LETTERS "$root/WORK/LINKDIR"
touch -h -d "1988-08-30 00:00:00" "$root/WORK/LINKDIR"

# name | working directory below the tree ("" for the tree) | arguments,
# separated by '|'. {root} is the tree as the host names it, {dos} as DOS does.
cases=(
    "usage||"
    "typical||{dos}\\WORK|8/1/88"
    "day-first||{dos}\\WORK|29/8/88"
    "time||{dos}\\WORK|8/29/88|10:00"
    "wildcard||{dos}\\WORK\\*.TXT"
    "no-match||{dos}\\WORK\\*.XYZ"
    "missing||{dos}\\NOPE"
    "host-path||{root}/work/letters/"
    "relative|WORK|letters"
    "relative-closed||work/"
    "bad-date||{dos}\\WORK|4/31/88"
    "bad-time||{dos}\\WORK|1/1/88|24:00"
    "other-drive||Q:\\WORK"
)

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$entry"
    name=${fields[0]}
    workdir=$root/${fields[1]:-}
    arguments=()
    for argument in "${fields[@]:2}"; do
        argument=${argument//\{root\}/$root}
        argument=${argument//\{dos\}/$dos_root}
        arguments+=("$argument")
    done
    actual=$( (cd "$workdir" && "$program" "${arguments[@]}"; echo "[exit $?]") | sed "s/$suffix/@@@@@@/g")
    expected_file=$expected_dir/$name-$order.out
    if [ "$update" = --update ]; then
        printf '%s\n' "$actual" >"$expected_file"
    elif [ "$actual" != "$(cat "$expected_file" 2>/dev/null)" ]; then
        echo "FAIL $name ($order): output differs from $expected_file"
        diff <(cat "$expected_file" 2>/dev/null) <(printf '%s\n' "$actual") | head -20
        failures=$((failures + 1))
    fi
done

# A report that cannot be written must not pass for one that was.
if [ -w /dev/full ]; then
    (cd "$root" && "$program" WORK/ >/dev/full 2>"$root.err")
    status=$?
    if [ $status -ne 2 ] || ! grep -q "the report could not be written" "$root.err"; then
        echo "FAIL full-disk ($order): status $status, stderr: $(cat "$root.err")"
        failures=$((failures + 1))
    fi
    rm -f "$root.err"
fi

[ "$update" = --update ] && echo "expected files rewritten for $order"
[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
