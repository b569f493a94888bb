#!/usr/bin/env bash
# The DOS programs in DOSBox on FAT images made with mtools: every case of
# tests/dos/cases.txt with both programs, each output compared byte for byte
# with tests/dos/expected (CR LF), each exit status through the ERRORLEVEL
# ladder; the deepest walk with the measuring program, its stack told; and,
# with --linux, one tree whose directory order is byte order reported by
# DOS and by the Linux programs alike.
#
#   tests/dos/run.sh DOS_BUILD [--linux LINUX_BUILD] [--update]
#
# DOS_BUILD holds MORV-US.COM, MORV-EU.COM, MORVSTK.COM and ERRTO.COM;
# LINUX_BUILD morvelis-us and morvelis-eu. --update rewrites the expected
# files from this run (review the difference before committing it). Needs
# dosbox and mtools. Prints one line per case and a closing count; exits
# non-zero on any failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
dos_build=$(cd "$1" && pwd)
shift
linux_build=
update=
while [ $# -gt 0 ]; do
    case $1 in
    --linux) linux_build=$(cd "$2" && pwd); shift 2 ;;
    --update) update=yes; shift ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
for tool in dosbox mformat mcopy mdir mattrib timeout; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 2; }
done

# DOSBox takes its clock from the host's local time, mtools converts with TZ.
export TZ=UTC LC_ALL=C MTOOLS_SKIP_CHECK=1
expected_dir=$here/expected
scratch=$(mktemp -d /tmp/morvelis-dos.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# A hung program costs a whole session: each one has this many seconds.
session_timeout=120

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() {
    failed=$((failed + 1))
    echo "FAIL $1"
    shift
    [ $# -gt 0 ] && printf '     %s\n' "$@"
}

names=()
cds=()
outputs=()
arguments=()
while IFS='|' read -r name cd output args; do
    case $name in '' | '#'*) continue ;; esac
    names+=("$name")
    cds+=("$cd")
    outputs+=("$output")
    arguments+=("$args")
done <"$here/cases.txt"

# The cross-host tree lies below /tmp/NAME on Linux and \TMP\NAME on the
# DOS image, a name of eight characters that DOS takes as it is.
cross_root=$(mktemp -d /tmp/MVDXXXXX)
cross_name=${cross_root#/tmp/}
trap 'rm -rf "$scratch" "$cross_root"' EXIT
{
    echo "label CROSS"
    echo "dir TMP"
    echo "dir TMP\\$cross_name"
    sed -e 's/#.*//' -e '/^\s*$/d' -e "s/^\(dir\|file\) /&TMP\\\\$cross_name\\\\/" "$here/images/cross.txt"
} >"$scratch/cross.txt"
cross_arguments=("" "8/1/88")

# The same tree on Linux, from the same description.
make_linux_tree() {
    local keyword path day clock size
    while read -r keyword path day clock size _; do
        path=$cross_root/${path//\\//}
        case $keyword in
        dir) mkdir -p "$path" ;;
        file)
            mkdir -p "$(dirname "$path")"
            truncate -s "$size" "$path"
            touch -d "$day $clock UTC" "$path"
            ;;
        esac
    done < <(sed -e 's/#.*//' -e '/^\s*$/d' "$here/images/cross.txt")
}

# "%02d/%02d/%02d" of today as the program shows it in `order`.
today_as_shown() {
    local order=$1 day=$2
    local year month date
    year=$((10#$(date -d "$day" +%Y) - 1900))
    month=$(date -d "$day" +%m)
    date=$(date -d "$day" +%d)
    if [ "$order" = us ]; then
        printf '%s/%s/%02d' "$month" "$date" "$year"
    else
        printf '%s/%s/%02d' "$date" "$month" "$year"
    fi
}

# One session of DOSBox for `order`: every case in one batch file.
run_session() {
    local order=$1 program
    program=MORV-${order^^}.COM
    local session=$scratch/$order
    mkdir -p "$session/c/OUT"
    cp "$dos_build"/MORV-US.COM "$dos_build"/MORV-EU.COM "$dos_build"/MORVSTK.COM \
        "$dos_build"/ERRTO.COM "$session/c/"
    local image
    for image in work full deep nearly; do
        bash "$here/make_image.sh" "$here/images/$image.txt" "$session/$image.img" || return 1
    done
    bash "$here/make_image.sh" "$scratch/cross.txt" "$session/cross.img" || return 1

    local batch=$session/c/RUN.BAT i id
    {
        echo "@ECHO OFF"
        for i in "${!names[@]}"; do
            id=$(printf 'C%02d' "$i")
            local cd=${cds[$i]} output=${outputs[$i]:-C:\\OUT\\$id.OUT}
            if [ -n "$cd" ]; then
                echo "${cd:0:2}"
                echo "CD ${cd:2}"
            fi
            echo "C:\\ERRTO.COM C:\\OUT\\$id.ERR C:\\$program ${arguments[$i]} > $output"
            echo "SET RC=0"
            for level in 1 2 3 4 255; do
                echo "IF ERRORLEVEL $level SET RC=$level"
            done
            # A redirection on an IF line would truncate the file even when
            # the IF is false: the status is written once, after the ladder.
            echo "ECHO %RC%>C:\\OUT\\$id.RC"
            [ -n "$cd" ] && echo "C:"
        done
        for i in "${!cross_arguments[@]}"; do
            echo "C:\\ERRTO.COM C:\\OUT\\X$i.ERR C:\\$program E:\\tmp\\$cross_name\\CROSS ${cross_arguments[$i]} > C:\\OUT\\X$i.OUT"
        done
        [ "$order" = us ] && echo "C:\\ERRTO.COM C:\\OUT\\STK.ERR C:\\MORVSTK.COM D:\\ > C:\\OUT\\STK.OUT"
        echo "ECHO done>C:\\OUT\\DONE.TXT"
    } | sed 's/$/\r/' >"$batch"

    local started=$SECONDS
    date +%Y-%m-%d >"$session/day.before"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout "$session_timeout" \
        dosbox -conf "$here/dosbox.conf" -noconsole \
        -c "mount c $session/c" \
        -c "imgmount a $session/work.img -t floppy" \
        -c "imgmount b $session/full.img -t floppy" \
        -c "imgmount d $session/deep.img -t floppy" \
        -c "imgmount e $session/cross.img -t floppy" \
        -c "imgmount f $session/nearly.img -t floppy" \
        -c "c:" -c "CALL RUN.BAT" -c "exit" >"$session/dosbox.log" 2>&1
    local status=$?
    date +%Y-%m-%d >"$session/day.after"
    echo "DOSBox session ($order): $((SECONDS - started)) s"
    if [ $status -ne 0 ] || [ ! -f "$session/c/OUT/DONE.TXT" ]; then
        fail "DOSBox session ($order)" "exit status $status (124: the timeout of $session_timeout s)" \
            "$(tail -5 "$session/dosbox.log")"
        return 1
    fi
}

# $1 what, $2 expected file, $3 actual file; byte for byte.
compare_file() {
    if cmp -s "$2" "$3"; then
        return 0
    fi
    fail "$1" "differs from ${2#"$here"/}:" \
        "$(diff <(cat -A "$2" 2>/dev/null) <(cat -A "$3") | head -20)"
    return 1
}

check_session() {
    local order=$1 session=$scratch/$order
    local status_file=$expected_dir/status.$order.txt statuses=""
    local before after
    before=$(cat "$session/day.before")
    after=$(cat "$session/day.after")
    local i id name
    for i in "${!names[@]}"; do
        id=$(printf 'C%02d' "$i")
        name=${names[$i]}
        local out=$session/c/OUT/$id.OUT
        # A full disk keeps what could be written of the report.
        if [ -n "${outputs[$i]}" ]; then
            local disk
            case ${outputs[$i]:0:2} in
            B:) disk=full ;;
            F:) disk=nearly ;;
            *) fail "$name ($order)" "no image is mounted at ${outputs[$i]:0:2}"; continue ;;
            esac
            out=$session/$id.OUT
            mcopy -n -i "$session/$disk.img" "::/${outputs[$i]:3}" "$out" 2>/dev/null || : >"$out"
        fi
        local err=$session/c/OUT/$id.ERR
        local status
        status=$(tr -d '\r\n ' <"$session/c/OUT/$id.RC" 2>/dev/null)
        statuses+="$name $status"$'\n'
        if [ -n "$update" ]; then
            if [ "$name" = today ]; then
                sed "s|$(today_as_shown "$order" "$before")|{today}|" "$out" >"$expected_dir/$name.$order.out"
            else
                cp "$out" "$expected_dir/$name.$order.out"
            fi
            if [ -s "$err" ]; then cp "$err" "$expected_dir/$name.$order.err"; else rm -f "$expected_dir/$name.$order.err"; fi
            continue
        fi
        local what="$name ($order)" ok=yes
        local expected=$expected_dir/$name.$order.out
        if [ "$name" = today ]; then
            # Today as DOSBox has it, which it takes from the host's clock
            # when it starts: the day before the session or after it.
            local day match=no
            for day in "$before" "$after"; do
                sed "s|{today}|$(today_as_shown "$order" "$day")|" "$expected" >"$session/today.expected"
                cmp -s "$session/today.expected" "$out" && match=yes
            done
            [ $match = yes ] || { compare_file "$what" "$session/today.expected" "$out"; ok=no; }
        else
            compare_file "$what" "$expected" "$out" || ok=no
        fi
        if [ -f "$expected_dir/$name.$order.err" ]; then
            [ $ok = yes ] && { compare_file "$what: standard error" "$expected_dir/$name.$order.err" "$err" || ok=no; }
        elif [ -s "$err" ] && [ $ok = yes ]; then
            fail "$what" "unexpected standard error: $(cat "$err")"
            ok=no
        fi
        local wanted
        wanted=$(sed -n "s/^$name //p" "$status_file")
        if [ $ok = yes ] && [ "$status" != "$wanted" ]; then
            fail "$what" "exit status $status, not $wanted"
            ok=no
        fi
        [ $ok = yes ] && pass "$what"
    done
    if [ -n "$update" ]; then
        printf '%s' "$statuses" >"$status_file"
        echo "expected files rewritten for $order"
    fi

    # One report for the same tree on DOS and Linux: the Linux program's
    # output with CR LF and DOS's drive letter is DOS's, byte for byte.
    if [ -n "$linux_build" ]; then
        for i in "${!cross_arguments[@]}"; do
            local linux_out=$session/linux$i.out
            (cd / && "$linux_build/morvelis-$order" "C:\\tmp\\$cross_name\\CROSS" ${cross_arguments[$i]}) \
                | sed -e "s|^\(.*\)C:\\\\tmp\\\\$cross_name|\1E:\\\\tmp\\\\$cross_name|" -e 's/$/\r/' >"$linux_out"
            if [ ! -s "$linux_out" ] || ! grep -q "Total Space Occupied" "$linux_out"; then
                fail "cross-host ${cross_arguments[$i]:-all} ($order)" "the Linux program gave no report"
            elif compare_file "cross-host ${cross_arguments[$i]:-all} ($order)" "$linux_out" "$session/c/OUT/X$i.OUT"; then
                pass "cross-host ${cross_arguments[$i]:-all} ($order): DOS and Linux give one report"
            fi
        done
    fi

    # The deepest walk with the measuring program: the same report as the
    # shipped one, and room to spare on the stack.
    if [ "$order" = us ] && [ -z "$update" ]; then
        local told used room
        told=$(tr -d '\r' <"$session/c/OUT/STK.ERR" | sed -n 's/^stack: \([0-9]*\) of \([0-9]*\) bytes$/\1 \2/p' | tail -1)
        read -r used room <<<"$told"
        if [ -z "$told" ]; then
            fail "stack of the deepest walk" "MORVSTK.COM told nothing: $(cat "$session/c/OUT/STK.ERR")"
        elif ! cmp -s "$expected_dir/deepest.us.out" "$session/c/OUT/STK.OUT"; then
            fail "stack of the deepest walk" "MORVSTK.COM's report differs from MORV-US.COM's expected one"
        elif [ $((used + 2048)) -gt "$room" ]; then
            fail "stack of the deepest walk" "$used of $room bytes used: less than 2 KiB to spare"
        else
            pass "stack of the deepest walk: $used of $room bytes"
        fi
    fi
}

[ -n "$linux_build" ] && make_linux_tree
for order in us eu; do
    if run_session "$order"; then
        check_session "$order"
    fi
done

echo "dos: $passed passed, $failed failed"
[ -n "$update" ] && exit 0
[ "$failed" -eq 0 ]
