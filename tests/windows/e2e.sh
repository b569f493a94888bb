#!/bin/bash
# Runs the Windows programs under wine on the trees of make_tree.sh and
# compares each whole output, byte for byte, with expected/NAME.out.
#   tests/windows/e2e.sh WINDOWS_BUILD [--linux LINUX_BUILD] [--update]
# --linux also runs the Linux programs on the same trees, for the cases
# marked "both", and requires the same output without the carriage returns.
# --update rewrites the expected files from this run instead.
# The caller provides a booted WINEPREFIX and the wine settings.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
windows_build=$(cd "$1" && pwd)
shift
linux_build=
update=false
while [ $# -gt 0 ]; do
    case $1 in
    --linux) linux_build=$(cd "$2" && pwd); shift 2 ;;
    --update) update=true; shift ;;
    *) echo "e2e.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
: "${WINEPREFIX:?set WINEPREFIX to a booted wine prefix}"
drive_c=$WINEPREFIX/drive_c
"$here/make_tree.sh" "$drive_c" || exit 1
# The read-only cases prove something only where the host itself calls the
# directory read-only.
attributes=$(cd "$drive_c" && wine cmd /c 'attrib C:\MORV\RO' </dev/null 2>&1 | tr -d '\r')
if [[ ${attributes%%C:*} != *R* ]]; then
    echo "e2e.sh: the host does not see C:\MORV\RO as read-only: $attributes" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every line feed must come after a carriage return, as in text mode.
crlf_only() {
    local lines crlfs
    lines=$(tr -cd '\n' <"$1" | wc -c)
    crlfs=$(grep -c $'\r$' "$1")
    [ "$lines" -eq "$crlfs" ]
}

failed=0
count=0
while read -r name program zone hosts status arguments; do
    case $name in '' | '#'*) continue ;; esac
    count=$((count + 1))
    read -r -a argv <<<"$arguments"
    actual=$work/$name.out
    # A run takes a fraction of a second; one that hangs is a failure.
    (cd "$drive_c" && TZ=$zone timeout 60 wine "$windows_build/morvelis-$program.exe" "${argv[@]}") \
        </dev/null >"$actual" 2>"$work/$name.err"
    got=$?
    problems=()
    [ "$got" -eq "$status" ] || problems+=("exit status $got, not $status")
    [ -s "$work/$name.err" ] && problems+=("wrote to standard error: $(head -c 200 "$work/$name.err")")
    crlf_only "$actual" || problems+=("a line does not end in CR LF")
    if $update; then
        cp "$actual" "$here/expected/$name.out"
    elif ! cmp -s "$actual" "$here/expected/$name.out"; then
        problems+=("differs from expected/$name.out:
$(diff <(sed -n l "$here/expected/$name.out" 2>&1) <(sed -n l "$actual"))")
    fi
    if [ -n "$linux_build" ] && [ "$hosts" = both ]; then
        (cd "$drive_c" && TZ=$zone "$linux_build/morvelis-$program" "${argv[@]}") \
            </dev/null >"$work/$name.linux" 2>"$work/$name.linux-err"
        linux_status=$?
        [ "$linux_status" -eq "$got" ] || problems+=("the Linux program exits $linux_status")
        [ -s "$work/$name.linux-err" ] &&
            problems+=("the Linux program wrote to standard error: $(head -c 200 "$work/$name.linux-err")")
        tr -d '\r' <"$actual" | cmp -s - "$work/$name.linux" ||
            problems+=("the Linux program prints otherwise:
$(diff <(tr -d '\r' <"$actual") "$work/$name.linux")")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok    $name"
    else
        failed=$((failed + 1))
        echo "FAIL  $name"
        printf '      %s\n' "${problems[@]}"
    fi
done <"$here/cases.txt"

# A reader that goes away ends the program quietly with status 0: the
# report, far longer than the pipe and the output block, cannot be finished.
count=$((count + 1))
mkdir -p "$drive_c/PIPE"
for i in $(seq 1 3000); do : >"$drive_c/PIPE/F$i.TXT"; done
first=$( (cd "$drive_c" && timeout 60 wine "$windows_build/morvelis-us.exe" 'C:PIPE\' 2>"$work/pipe.err") </dev/null | head -n 1)
statuses=("${PIPESTATUS[@]}")
problems=()
[ "${statuses[0]}" -eq 0 ] || problems+=("exit status ${statuses[0]}, not 0")
[ -s "$work/pipe.err" ] && problems+=("wrote to standard error: $(head -c 200 "$work/pipe.err")")
[[ $first == morvelis-us* ]] || problems+=("first line: $first")
if [ ${#problems[@]} -eq 0 ]; then
    echo "ok    closed-pipe"
else
    failed=$((failed + 1))
    echo "FAIL  closed-pipe"
    printf '      %s\n' "${problems[@]}"
fi

echo "$((count - failed)) of $count end-to-end cases passed"
[ "$failed" -eq 0 ] && [ "$count" -gt 0 ]
