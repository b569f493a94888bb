#!/usr/bin/env bash
# The DOS programs on two DOS hosts, DOSBox and FreeDOS under qemu, on FAT
# images made with mtools: every case of tests/dos/cases.txt (the format of
# tests/e2e/table.sh) on the hosts its row names, with its program, each
# output compared byte for byte with tests/dos/expected (CR LF), standard
# error too, each exit status through the ERRORLEVEL ladder; the deepest
# walk with the measuring program, its stack told; and, with --linux, one
# tree whose directory order is byte order reported by DOS and by the Linux
# programs alike.
#
#   tests/dos/run.sh DOS_BUILD [--linux LINUX_BUILD] [--update]
#
# DOS_BUILD holds MORV-US.COM, MORV-EU.COM, MORVSTK.COM and ERRTO.COM;
# LINUX_BUILD morvelis-us and morvelis-eu. --update rewrites the expected
# files from this run (review the difference before committing it). Needs
# dosbox, faketime and mtools; FreeDOS needs qemu-system-i386 and the boot
# diskette, test data kept outside the project: MORVELIS_FREEDOS_IMAGE, or
# else ../shared/freedos/freedos-boot-1440k.img beside the project's root.
# It is only read: each run boots a copy. Without it the FreeDOS cases are
# skipped, with the reason. Prints one line per case and a closing count;
# exits non-zero on any failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/table.sh"
read_runner_arguments "$0" "$@"
dos_build=$host_build
for tool in dosbox faketime mformat mcopy mdir mattrib mdel mmd timeout; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 2; }
done
freedos_image=${MORVELIS_FREEDOS_IMAGE:-$here/../../../shared/freedos/freedos-boot-1440k.img}
freedos_missing=
if ! command -v qemu-system-i386 >/dev/null; then
    freedos_missing="qemu-system-i386 is missing"
elif [ ! -f "$freedos_image" ]; then
    freedos_missing="no FreeDOS boot diskette at $freedos_image (set MORVELIS_FREEDOS_IMAGE)"
fi

# DOSBox takes its clock from the host's local time (which faketime sets),
# mtools converts with TZ.
export TZ=UTC LC_ALL=C MTOOLS_SKIP_CHECK=1
# Both hosts' clock at the start of a run: "today" is a day of a
# three-digit year, the same on both.
clock="2001-02-03 00:00:00"
expected_dir=$here/expected
work=$(mktemp -d /tmp/morvelis-dos.XXXXXX)
# The cross-host tree lies below /tmp/NAME on Linux and \TMP\NAME on the
# DOS image, a name of eight characters that DOS takes as it is.
cross_root=$(mktemp -d /tmp/MVDXXXXX)
cross_name=${cross_root#/tmp/}
trap 'rm -rf "$work" "$cross_root"' EXIT
# A hung program would hold a whole run: each run has this many seconds.
run_timeout=120

# The drives, the same on both hosts: A: holds the programs and the
# outputs (a host directory in DOSBox, the boot diskette on FreeDOS).
drives=(B C D E F G H)
images=(work full deep cross nearly more root)
image_of() {
    local i
    for i in "${!drives[@]}"; do
        [ "${drives[$i]}" = "${1^^}" ] && { echo "${images[$i]}"; return; }
    done
}

names=() programs=() hosts=() directories=() memories=() statuses=() arguments=()
while read_case; do
    memory=
    if [ ${#case_environment[@]} -gt 0 ]; then
        memory=${case_environment[0]#memory=}
        if [ ${#case_environment[@]} -gt 1 ] || ! [[ ${case_environment[0]} =~ ^memory=[0-9]+$ ]]; then
            echo "run.sh: $case_name: a DOS case takes no environment but memory=KB" >&2
            exit 2
        fi
    fi
    names+=("$case_name")
    programs+=("$case_program")
    hosts+=("$case_hosts")
    directories+=("$case_directory")
    memories+=("$memory")
    statuses+=("$case_status")
    arguments+=("${case_arguments[*]-}")
done <"$here/cases.txt"

# The images, made once; every run works on copies.
mkdir -p "$work/images"
{
    echo "label CROSS"
    echo "dir TMP"
    echo "dir TMP\\$cross_name"
    sed -e 's/#.*//' -e '/^\s*$/d' -e "s/^\(dir\|file\) /&TMP\\\\$cross_name\\\\/" "$here/images/cross.txt"
} >"$work/cross.txt"
for image in "${images[@]}"; do
    description=$here/images/$image.txt
    [ "$image" = cross ] && description=$work/cross.txt
    bash "$here/make_image.sh" "$description" "$work/images/$image.img" || exit 1
done
cross_arguments=("" "8/1/88")

# The same tree on Linux, from the same description.
make_linux_tree() {
    local keyword path day time size
    while read -r keyword path day time size _; do
        path=$cross_root/${path//\\//}
        case $keyword in
        dir) mkdir -p "$path" ;;
        file)
            mkdir -p "$(dirname "$path")"
            truncate -s "$size" "$path"
            touch -d "$day $time UTC" "$path"
            ;;
        esac
    done < <(sed -e 's/#.*//' -e '/^\s*$/d' "$here/images/cross.txt")
}

# Whether case I runs with ORDER's program on HOST.
case_selected() {
    case_hosts=${hosts[$1]}
    [ "${programs[$1]}" = "$2" ] && case_runs_on "$3"
}

# Writes the batch file of one run: every case of ORDER's program that HOST
# runs, the cross-host tree, the deepest walk measured.
write_batch() {
    local order=$1 host=$2 program i id directory output
    program=MORV-${order^^}.COM
    echo "@ECHO OFF"
    for i in "${!names[@]}"; do
        case_selected "$i" "$order" "$host" || continue
        id=$(printf 'C%02d' "$i")
        local -a made_current=()
        [ "${directories[$i]}" = . ] || IFS=, read -r -a made_current <<<"${directories[$i]}"
        for directory in ${made_current[@]+"${made_current[@]}"}; do
            echo "${directory:0:2}"
            echo "CD ${directory:2}"
        done
        local typed=${arguments[$i]} errto=A:\\ERRTO.COM
        output=A:\\OUT\\$id.OUT
        if [[ $typed == *'> '* ]]; then
            output=${typed##*> }
            typed=${typed%% >*}
        fi
        [ -n "${memories[$i]}" ] && errto+=" /M:${memories[$i]}"
        echo "$errto A:\\OUT\\$id.ERR A:\\$program $typed > $output"
        echo "SET RC=0"
        for level in 1 2 3 4 255; do
            echo "IF ERRORLEVEL $level SET RC=$level"
        done
        # A redirection on an IF line would truncate the file even when
        # the IF is false: the status is written once, after the ladder.
        echo "ECHO %RC%>A:\\OUT\\$id.RC"
        for directory in ${made_current[@]+"${made_current[@]}"}; do
            echo "${directory:0:2}"
            echo "CD \\"
        done
        echo "A:"
    done
    for i in "${!cross_arguments[@]}"; do
        echo "A:\\ERRTO.COM A:\\OUT\\X$i.ERR A:\\$program E:\\tmp\\$cross_name\\CROSS ${cross_arguments[$i]} > A:\\OUT\\X$i.OUT"
    done
    [ "$order" = us ] && echo "A:\\ERRTO.COM A:\\OUT\\STK.ERR A:\\MORVSTK.COM D:\\ > A:\\OUT\\STK.OUT"
    echo "ECHO done>A:\\OUT\\DONE.TXT"
}

# A .COM of six bytes that ends qemu: mov al,0; out 0F4h,al (the
# isa-debug-exit port); int 20h should the port not be there.
write_quit_program() {
    printf '\xb0\x00\xe6\xf4\xcd\x20' >"$1"
}

# One run of DOSBox in RUN (its drive A: is RUN/a).
run_dosbox() {
    local run=$1 mounts=() i
    for i in "${!drives[@]}"; do
        mounts+=(-c "imgmount ${drives[$i],,} $run/${images[$i]}.img -t floppy")
    done
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout "$run_timeout" \
        faketime -f "@$clock" \
        dosbox -conf "$here/dosbox.conf" -noconsole -c "mount a $run/a" "${mounts[@]}" \
        -c "a:" -c "CALL RUN.BAT" -c "exit" >"$run/host.log" 2>&1
}

# One run of FreeDOS under qemu: a copy of the boot diskette is A:, with
# the programs and the batch file on it; B: is the second floppy drive,
# C: to F: the IDE disks, G: and H: virtio disks; A:\OUT comes back to
# RUN/a/OUT.
run_freedos() {
    local run=$1 boot=$1/boot.img
    cp "$freedos_image" "$boot"
    chmod u+w "$boot"
    write_quit_program "$run/a/QUIT.COM"
    printf '@ECHO OFF\r\nCALL A:\\RUN.BAT\r\nA:\\QUIT.COM\r\n' >"$run/AUTOEXEC.BAT"
    mcopy -o -i "$boot" "$run/AUTOEXEC.BAT" ::/AUTOEXEC.BAT || return 1
    (cd "$run/a" && mcopy -s -i "$boot" ./* ::/) || return 1
    local disk=(-drive "file=$run/work.img,format=raw,if=floppy,index=1")
    local i
    for i in 0 1 2 3; do
        disk+=(-drive "file=$run/${images[$((i + 1))]}.img,format=raw,if=ide,index=$i")
    done
    disk+=(-drive "file=$run/more.img,format=raw,if=virtio" -drive "file=$run/root.img,format=raw,if=virtio")
    timeout "$run_timeout" qemu-system-i386 -display none -m 16 -rtc "base=${clock/ /T}" \
        -drive "file=$boot,format=raw,if=floppy,index=0" "${disk[@]}" -boot a \
        -device isa-debug-exit,iobase=0xf4,iosize=0x04 -serial none -monitor none >"$run/host.log" 2>&1
    local status=$?
    rm -rf "$run/a/OUT"
    mcopy -s -i "$boot" ::/OUT "$run/a/" 2>>"$run/host.log"
    # Status 1 is the batch file's end; 0 would be qemu's own.
    case $status in
    1) return 0 ;;
    0) return 1 ;;
    *) return $status ;;
    esac
}

# One run of HOST for ORDER's program: every case in one batch file.
run_host() {
    local order=$1 host=$2 run=$work/$host-$1
    mkdir -p "$run/a/OUT"
    cp "$dos_build"/MORV-US.COM "$dos_build"/MORV-EU.COM "$dos_build"/MORVSTK.COM \
        "$dos_build"/ERRTO.COM "$run/a/"
    cp "$work"/images/*.img "$run/"
    write_batch "$order" "$host" | sed 's/$/\r/' >"$run/a/RUN.BAT"
    local started ended status
    started=$(date +%s%N)
    "run_$host" "$run"
    status=$?
    ended=$(date +%s%N)
    printf '%s run (%s): %d.%02d s\n' "$host" "$order" $(((ended - started) / 1000000000)) \
        $(((ended - started) / 10000000 % 100))
    if [ $status -ne 0 ] || [ ! -f "$run/a/OUT/DONE.TXT" ]; then
        problems=("exit status $status (124: the timeout of $run_timeout s)" "$(tail -5 "$run/host.log")")
        finish_case "$host run ($order)"
        return 1
    fi
}

# Expected files written in this --update: a case of two hosts must give
# both the same.
declare -A written=()

check_host() {
    local order=$1 host=$2 run=$work/$host-$1
    local i id name out err expected
    for i in "${!names[@]}"; do
        case_selected "$i" "$order" "$host" || continue
        id=$(printf 'C%02d' "$i")
        name=${names[$i]}
        case_status=${statuses[$i]}
        problems=()
        out=$run/a/OUT/$id.OUT
        err=$run/a/OUT/$id.ERR
        # A report sent to another drive is read back from its image; a
        # full disk keeps what could be written of it.
        if [[ ${arguments[$i]} == *'> '* ]]; then
            local target=${arguments[$i]##*> }
            out=$run/$id.OUT
            mcopy -n -i "$run/$(image_of "${target:0:1}").img" "::/${target:3}" "$out" 2>/dev/null || : >"$out"
        fi
        run_status=$(tr -d '\r\n ' <"$run/a/OUT/$id.RC" 2>/dev/null)
        if [ -z "$run_status" ]; then
            problems+=("no exit status: the case did not run to its end")
            run_status=-1
        fi
        [ -f "$out" ] || : >"$out"
        [ -f "$err" ] || : >"$err"
        expected=$expected_dir/$name.$order.out
        if $update && [ -n "${written[$expected]-}" ]; then
            update=false
            check_run "$out" "$err" "$expected"
            update=true
        else
            check_run "$out" "$err" "$expected"
            written[$expected]=yes
        fi
        finish_case "$name ($order, $host)"
    done

    # One report for the same tree on DOS and Linux: the Linux program's
    # output with CR LF and DOS's drive letter is DOS's, byte for byte.
    if [ -n "$linux_build" ]; then
        for i in "${!cross_arguments[@]}"; do
            problems=()
            local linux_out=$run/linux$i.out
            (cd / && "$linux_build/morvelis-$order" "C:\\tmp\\$cross_name\\CROSS" ${cross_arguments[$i]}) \
                | sed -e "s|^\(.*\)C:\\\\tmp\\\\$cross_name|\1E:\\\\tmp\\\\$cross_name|" -e 's/$/\r/' >"$linux_out"
            if [ ! -s "$linux_out" ] || ! grep -q "Total Space Occupied" "$linux_out"; then
                problems+=("the Linux program gave no report")
            else
                compare_file "$linux_out" "$run/a/OUT/X$i.OUT"
            fi
            finish_case "cross-host ${cross_arguments[$i]:-all} ($order, $host): DOS and Linux give one report"
        done
    fi

    # The deepest walk with the measuring program: the same report as the
    # shipped one, and room to spare on the stack.
    if [ "$order" = us ] && ! $update; then
        problems=()
        local told used room
        told=$(tr -d '\r' <"$run/a/OUT/STK.ERR" | sed -n 's/^stack: \([0-9]*\) of \([0-9]*\) bytes$/\1 \2/p' | tail -1)
        read -r used room <<<"$told"
        if [ -z "$told" ]; then
            problems+=("MORVSTK.COM told nothing: $(cat "$run/a/OUT/STK.ERR")")
        elif ! cmp -s "$expected_dir/deepest.us.out" "$run/a/OUT/STK.OUT"; then
            problems+=("MORVSTK.COM's report differs from MORV-US.COM's expected one")
        elif [ $((used + 2048)) -gt "$room" ]; then
            problems+=("$used of $room bytes used: less than 2 KiB to spare")
        fi
        finish_case "stack of the deepest walk ($host): ${used:-?} of ${room:-?} bytes"
    fi
}

[ -n "$linux_build" ] && make_linux_tree
for host in dosbox freedos; do
    for order in us eu; do
        if [ $host = freedos ] && [ -n "$freedos_missing" ]; then
            for i in "${!names[@]}"; do
                case_selected "$i" "$order" freedos && echo "skip  ${names[$i]} ($order, freedos): $freedos_missing"
            done
            continue
        fi
        run_host "$order" "$host" && check_host "$order" "$host"
    done
done

finish_table
