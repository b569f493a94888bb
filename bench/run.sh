#!/usr/bin/env bash
# Benchmark morvelis-us against GNU find, bfs, fd and the two floors, output
# discarded: warm cache, and optionally where the time is spent waiting (a
# file server's round trips through slowfs, a cold disk).  See
# bench/README.md.
#
#   bench/run.sh [options]
#     --trees a,b,c,d     trees to run warm (default a,b,c,d; also e; none:
#                         no warm rows)
#     --tz unset,set      time-zone modes (default unset,set): unset runs with
#                         TZ removed from the environment, set with TZ=$TZ_VALUE
#     --tz-value ZONE     the zone for "set" (default UTC)
#     --cpus all,2,1      CPU sets (default all,2,1): all = no taskset,
#                         2 = taskset -c 0,1, 1 = taskset -c 0
#     --runs N            hyperfine runs per command (default 5; 3 on tree a)
#     --warmup N          hyperfine warm-up runs (default 1)
#     --root DIR          where the trees live (default /tmp/mvb; keep it short:
#                         every DOS path must fit 79 characters)
#     --build DIR         morvelis build directory (default /tmp/mvb-build)
#     --morvelis PATH     use this morvelis-us instead of building one
#     --out DIR           results directory (default /tmp/mvb-results)
#     --skip LIST         commands not to run, each NAME or NAME@TREE
#                         (for example morvelis@b); a skipped morvelis is not
#                         checked on that tree either
#     --slow DELAYS       also the latency rows: tree e served through slowfs
#                         (bench/slowfs.c, FUSE), waiting DELAYS microseconds a
#                         call, for example 200,1000; the calls each command
#                         made beside its time (root, /dev/fuse, libfuse3-dev)
#     --sweep LIST        on the latency rows of the last delay also morvelis
#                         with MORVELIS_THREADS=N for each N in LIST (e.g. 2,4,64)
#     --cold              also the cold rows: the trees of --cold-trees on an
#                         ext4 image through a loop device (made once in ROOT),
#                         unmounted, caches dropped and mounted again before
#                         every run of every command (root only)
#     --cold-trees LIST   trees for --cold (default a,d)
#     --extra-cpus LIST   CPU sets for the latency and cold rows (default all,2)
#     --extra-runs N      N runs per command on those rows, after a first one
#                         that is kept alone if it took more than 10 s
#                         (default 3)
#     --cap SECONDS       a hyperfine call on those rows that takes longer is
#                         stopped and its command reported as timed out
#                         (default 900)
#     --quick             CI mode: tree c, TZ unset, all CPUs, one run, no warm-up;
#                         morvelis is required
#
# The checks (not timed) always run first: morvelis must report exactly the
# number of files and bytes that find reports, and floor5 must print exactly
# what floor2 prints.  Any failure ends the script with status 1.
#
# The tables go to OUT/results.md, and the comparisons (warm on each CPU
# set, latency, cold) are drawn as bar charts in OUT/results.svg.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)

trees=a,b,c,d
tzmodes=unset,set
tz_value=UTC
cpusets=all,2,1
runs=
warmup=1
root=/tmp/mvb
build=/tmp/mvb-build
morvelis=
out=/tmp/mvb-results
quick=0
cold=0
cold_trees=a,d
slow_delays=
sweep=
extra_cpus=all,2
extra_runs=3
cap=900
skip=

while [ $# -gt 0 ]; do
    case $1 in
        --trees) trees=$2; shift 2 ;;
        --tz) tzmodes=$2; shift 2 ;;
        --tz-value) tz_value=$2; shift 2 ;;
        --cpus) cpusets=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --warmup) warmup=$2; shift 2 ;;
        --root) root=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --morvelis) morvelis=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --skip) skip=$2; shift 2 ;;
        --quick) quick=1; shift ;;
        --cold) cold=1; shift ;;
        --cold-trees) cold_trees=$2; shift 2 ;;
        --slow) slow_delays=$2; shift 2 ;;
        --sweep) sweep=$2; shift 2 ;;
        --extra-cpus) extra_cpus=$2; shift 2 ;;
        --extra-runs) extra_runs=$2; shift 2 ;;
        --cap) cap=$2; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
        *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ "$quick" = 1 ]; then
    trees=c; tzmodes=unset; cpusets=all; runs=1; warmup=0; cold=0; slow_delays=
fi
[ "$trees" = none ] && trees=

die() { echo "run.sh: $*" >&2; exit 1; }
install_hint="apt-get install hyperfine findutils bfs fd-find python3 python3-matplotlib g++ util-linux time"
for tool in hyperfine find bfs fdfind python3 g++ taskset /usr/bin/time; do
    command -v "$tool" >/dev/null || die "$tool is missing ($install_hint)"
done
# The chart needs matplotlib, which Debian installs for its own python3; a
# python3 found first on PATH (a virtual environment, say) may lack it.
py=
for p in python3 /usr/bin/python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import matplotlib' 2>/dev/null; then py=$p; break; fi
done
[ -n "$py" ] || die "python3-matplotlib is missing ($install_hint)"

# --- build -----------------------------------------------------------------
bin=$build/bench
mkdir -p "$bin" "$out"
cxx="g++ -std=c++17 -O2 -Wall -Wextra -pthread"
for f in floor2 floor5; do
    if [ ! -x "$bin/$f" ] || [ "$here/$f.cpp" -nt "$bin/$f" ] || [ "$here/floor_common.h" -nt "$bin/$f" ]; then
        $cxx -o "$bin/$f" "$here/$f.cpp"
    fi
done

if [ -z "$morvelis" ]; then
    morvelis=$build/morvelis-us
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVELIS_TESTS=OFF >"$out/cmake.log" 2>&1 ||
            echo "run.sh: cmake configure failed (see $out/cmake.log)" >&2
    fi
    if [ -f "$build/CMakeCache.txt" ]; then
        cmake --build "$build" -j"$(nproc)" --target morvelis-us >"$out/build.log" 2>&1 ||
            echo "run.sh: morvelis build failed (see $out/build.log)" >&2
    fi
fi
have_mv=1
if [ ! -x "$morvelis" ]; then
    [ "$quick" = 1 ] && die "no morvelis-us at $morvelis"
    echo "run.sh: no morvelis-us at $morvelis; timing the floors and peers only" >&2
    have_mv=0
fi

# --- trees -------------------------------------------------------------------
gen_id=$(sha256sum "$here/make_tree.py" | cut -c1-16)
mkdir -p "$root" "$root/empty"
IFS=, read -ra tree_list <<<"$trees"
make_tree() {  # tree, in DIR (default ROOT/TREE), unless made by this generator
    local t=$1 dir=${2:-$root/$1}
    case $t in a|b|c|d|e) ;; *) die "unknown tree $t" ;; esac
    if [ "$(cat "$dir.done" 2>/dev/null)" != "$gen_id" ]; then
        echo "generating tree $t in $dir" >&2
        rm -rf "${dir:?}" "$dir.done"
        python3 "$here/make_tree.py" "$t" "$dir" >&2
        echo "$gen_id" >"$dir.done"
    fi
}
for t in "${tree_list[@]}"; do make_tree "$t"; done
[ -n "$slow_delays" ] && make_tree e

# --- commands ----------------------------------------------------------------
skipped() {  # name tree
    case ",$skip," in *",$1,"*|*",$1@$2,"*) return 0 ;; esac
    return 1
}
# Each: name, then the command line as hyperfine -N splits it (shell words).
find_fmt="'%p %TY-%Tm-%Td %TH:%TM:%TS %s\\n'"
commands_for() {  # tree
    local d=$root/$1
    {
    if [ "$have_mv" = 1 ]; then
        printf '%s\t%s\n' morvelis "$morvelis $d/ 1/1/00"
        # The read-ahead turned off, whatever the CPUs.
        printf '%s\t%s\n' morvelis-off "env MORVELIS_THREADS=0 $morvelis $d/ 1/1/00"
        # Start-up: the whole run on an empty directory.
        [ "$1" = c ] && printf '%s\t%s\n' morvelis-empty "$morvelis $root/empty/ 1/1/00"
    fi
    [ "$1" = c ] && printf '%s\t%s\n' floor2-empty "$bin/floor2 $root/empty/"
    printf '%s\t%s\n' \
        floor2 "$bin/floor2 $d/" \
        floor5 "$bin/floor5 $d/" \
        find "find $d -newermt 1900-01-01 ! -type d -printf $find_fmt" \
        bfs "bfs $d -newermt 1900-01-01 ! -type d -printf $find_fmt" \
        fd-names "fdfind -u -t f . $d" \
        fd-changed "fdfind -u -t f --changed-after '1900-01-01 00:00:00' . $d" \
        fd-l "fdfind -u -t f -l . $d"
    } | while IFS=$'\t' read -r name cmd; do
        skipped "$name" "$1" || printf '%s\t%s\n' "$name" "$cmd"
    done
}

# --- checks --------------------------------------------------------------------
totals() {  # the dotted totals line: "Total Space Occupied (N files) ....BYTES"
    sed -n 's/^ *Total Space Occupied (\([0-9]*\) files) \.*\([0-9]*\)$/\1 \2/p' "$1" | tail -1
}
status=0
for t in "${tree_list[@]}"; do
    d=$root/$t
    read -r fcount fbytes < <(find "$d" -newermt 1900-01-01 ! -type d -printf '%s\n' |
        awk '{n++; s+=$1} END {printf "%.0f %.0f\n", n, s}')
    env -u TZ "$bin/floor2" "$d/" >"$out/$t.floor2.txt"
    env -u TZ "$bin/floor5" "$d/" >"$out/$t.floor5.txt"
    cmp -s "$out/$t.floor2.txt" "$out/$t.floor5.txt" || { echo "CHECK FAIL tree $t: floor5 output differs from floor2" >&2; status=1; }
    read -r c2 b2 < <(totals "$out/$t.floor2.txt") || true
    [ "$c2 $b2" = "$fcount $fbytes" ] || { echo "CHECK FAIL tree $t: floor2 $c2 files $b2 bytes, find $fcount files $fbytes bytes" >&2; status=1; }
    if [ "$have_mv" = 1 ] && skipped morvelis "$t"; then
        echo "note tree $t: morvelis skipped, not checked" >&2
    elif [ "$have_mv" = 1 ]; then
        env -u TZ "$morvelis" "$d/" 1/1/00 >"$out/$t.morvelis.txt"
        read -r cm bm < <(totals "$out/$t.morvelis.txt") || true
        if [ "${cm:-} ${bm:-}" = "$fcount $fbytes" ]; then
            echo "check tree $t: morvelis and find agree: $fcount files, $fbytes bytes" >&2
        else
            echo "CHECK FAIL tree $t: morvelis ${cm:-?} files ${bm:-?} bytes, find $fcount files $fbytes bytes" >&2
            status=1
        fi
        # Informational: the floors print the program's file lines byte for byte.
        if tail -n +5 "$out/$t.morvelis.txt" | cmp -s - "$out/$t.floor2.txt"; then
            echo "check tree $t: morvelis's file and totals lines are byte-identical to floor2's" >&2
        else
            echo "note tree $t: morvelis's lines differ from floor2's (diff $out/$t.morvelis.txt $out/$t.floor2.txt)" >&2
        fi
    fi
    rm -f "$out/$t.floor5.txt"
done
[ "$status" = 0 ] || die "checks failed"

# --- timing --------------------------------------------------------------------
{
    echo "Machine: $(uname -srm), $(nproc) CPUs ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)), $(awk '/^MemTotal:/ {printf "%.0f", $2 / 1048576}' /proc/meminfo) GiB"
    echo "Started: $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "morvelis: $morvelis ($(cd "$repo" && git describe --always --dirty 2>/dev/null || echo unknown))"
    echo "TZ modes: $tzmodes (set = TZ=$tz_value); CPU sets: $cpusets"
} >"$out/machine.txt"
rm -f "$out"/*.json "$out"/*.rss
IFS=, read -ra tz_list <<<"$tzmodes"
IFS=, read -ra cpu_list <<<"$cpusets"
for t in "${tree_list[@]}"; do
    d=$root/$t
    r=${runs:-$([ "$t" = a ] && echo 3 || echo 5)}
    for cpus in "${cpu_list[@]}"; do
        case $cpus in
            all) pin=() ;;
            2) pin=(taskset -c 0,1) ;;
            1) pin=(taskset -c 0) ;;
            *) die "unknown CPU set $cpus" ;;
        esac
        for tz in "${tz_list[@]}"; do
            case $tz in
                unset) envset=(env -u TZ) ;;
                set) envset=(env TZ="$tz_value") ;;
                *) die "unknown TZ mode $tz" ;;
            esac
            tag=$t.$tz.cpus-$cpus
            args=()
            names=()
            while IFS=$'\t' read -r name cmd; do
                args+=(-n "$name" "$cmd")
                names+=("$name")
            done < <(commands_for "$t")
            echo "== tree $t, TZ $tz ($([ "$tz" = set ] && echo "TZ=$tz_value" || echo "no TZ")), CPUs $cpus" >&2
            "${envset[@]}" "${pin[@]}" hyperfine -N --style basic --warmup "$warmup" --runs "$r" \
                --export-json "$out/$tag.json" "${args[@]}" >&2
            # Peak memory, one extra run each.
            : >"$out/$tag.rss"
            while IFS=$'\t' read -r name cmd; do
                eval "set -- $cmd"
                kb=$("${envset[@]}" "${pin[@]}" /usr/bin/time -v "$@" 2>&1 >/dev/null |
                    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p')
                printf '%s\t%s\n' "$name" "$kb" >>"$out/$tag.rss"
            done < <(commands_for "$t")
        done
    done
done

# --- where the time is spent waiting: latency and cold rows -------------------
# Each command gets its own hyperfine calls, all with TZ=$tz_value and each
# stopped after --cap seconds: one run, and then --extra-runs more (which
# replace it) where it took at most 10 s.
extra=$out/extra
rm -rf "$extra"
IFS=, read -ra extra_cpu_list <<<"$extra_cpus"
IFS=, read -ra sweep_list <<<"$sweep"
IFS=, read -ra delay_list <<<"$slow_delays"
cold_list=()
[ "$cold" = 1 ] && IFS=, read -ra cold_list <<<"$cold_trees"
extra_commands() {  # row dir sweep(0/1)
    local d=$2 n
    {
    if [ "$have_mv" = 1 ]; then
        printf '%s\t%s\n' morvelis "$morvelis $d/ 1/1/00"
        if [ "$3" = 1 ]; then
            for n in "${sweep_list[@]}"; do
                printf '%s\t%s\n' "morvelis-t$n" "env MORVELIS_THREADS=$n $morvelis $d/ 1/1/00"
            done
        fi
    fi
    printf '%s\t%s\n' \
        floor5 "$bin/floor5 $d/" \
        fd-changed "fdfind -u -t f --changed-after '1900-01-01 00:00:00' . $d" \
        bfs "bfs $d -newermt 1900-01-01 ! -type d -printf $find_fmt" \
        find "find $d -newermt 1900-01-01 ! -type d -printf $find_fmt"
    } | while IFS=$'\t' read -r name cmd; do
        skipped "$name" "$1" || printf '%s\t%s\n' "$name" "$cmd"
    done
}
pin_for() {  # CPU set -> pin=(...)
    case $1 in
        all) pin=() ;;
        2) pin=(taskset -c 0,1) ;;
        1) pin=(taskset -c 0) ;;
        *) die "unknown CPU set $1" ;;
    esac
}
sfpid=
stats_snap() {  # FILE: slowfs's counts since the last snap, which it resets
    local i
    rm -f "$extra/slowfs.stats"
    kill -USR1 "$sfpid"
    for i in $(seq 500); do [ -f "$extra/slowfs.stats" ] && break; sleep 0.01; done
    [ -f "$extra/slowfs.stats" ] || die "slowfs wrote no counts (see $extra/slowfs.log)"
    mv "$extra/slowfs.stats" "$1"
}
time_one() {  # json name command runs [hyperfine options]: pin as set
    env TZ="$tz_value" "${pin[@]}" timeout "$cap" hyperfine -N --style basic --warmup 0 \
        --runs "$4" "${@:5}" --export-json "$1" -n "$2" "$3" >&2 </dev/null
}
json_median() {  # whole seconds
    "$py" -c 'import json, sys; print(int(json.load(open(sys.argv[1]))["results"][0]["median"]))' "$1"
}
time_extra() {  # row cpus dir sweep(0/1) [prepare-command]
    local row=$1 cpus=$2 d=$3 prep=${5:-} name cmd p w tag=$1.cpus-$2
    local hp=() parts=()
    pin_for "$cpus"
    [ -n "$prep" ] && hp=(--prepare "$prep")
    echo "== $row, CPUs $cpus, TZ=$tz_value" >&2
    while IFS=$'\t' read -r name cmd; do
        if time_one "$extra/$tag.$name.json" "$name" "$cmd" 1 "${hp[@]}" &&
            { [ "$(json_median "$extra/$tag.$name.json")" -gt 10 ] || [ "$extra_runs" -le 1 ] ||
              time_one "$extra/$tag.$name.json" "$name" "$cmd" "$extra_runs" "${hp[@]}"; }; then
            parts+=("$extra/$tag.$name.json")
        else
            echo "run.sh: $name on $row, CPUs $cpus: failed or stopped after $cap s" >&2
            printf '%s\t%s\n' "$name" "$cap" >>"$extra/$tag.timedout"
            rm -f "$extra/$tag.$name.json"
        fi
        # The calls it made: one more run between two snaps of slowfs's
        # counts; its process id names its walk's own thread in them.
        if [ -n "$sfpid" ] && [ -f "$extra/$tag.$name.json" ]; then
            stats_snap /dev/null
            eval "set -- $cmd"
            ( exec env TZ="$tz_value" "${pin[@]}" "$@" >/dev/null 2>"$extra/$tag.$name.err" ) &
            p=$!
            ( sleep "$cap"; kill "$p" 2>/dev/null ) & w=$!
            wait "$p" || true
            kill "$w" 2>/dev/null; wait "$w" 2>/dev/null || true
            sleep 0.05
            stats_snap "$extra/$tag.$name.stats"
            echo "pid $p" >>"$extra/$tag.$name.stats"
        fi
    done < <(extra_commands "$row" "$d" "$4")
    [ ${#parts[@]} -gt 0 ] && "$py" -c '
import json, sys
res = []
for p in sys.argv[2:]:
    with open(p) as f:
        res += json.load(f)["results"]
with open(sys.argv[1], "w") as f:
    json.dump({"results": res}, f)' "$extra/$tag.json" "${parts[@]}"
    rm -f "${parts[@]}"
}
check_same() {  # what tree, DIR1, DIR2: morvelis's file lines through both agree
    [ "$have_mv" = 1 ] || return 0
    env -u TZ "$morvelis" "$2/" 1/1/00 >"$extra/check.1" 2>&1 || true
    env -u TZ "$morvelis" "$3/" 1/1/00 >"$extra/check.2" 2>&1 || true
    # The same length of path, so the lines differ only in the root's name.
    if tail -n +5 "$extra/check.1" | sed "s|C:$2/|C:$3/|" | cmp -s - <(tail -n +5 "$extra/check.2"); then
        echo "check $1: morvelis's file and totals lines through $2 and $3 are byte-identical" >&2
    else
        die "CHECK FAIL $1: morvelis's lines through $2 differ from $3's (diff $extra/check.1 $extra/check.2)"
    fi
}
check_totals() {  # what tree, DIR: morvelis reports the files and bytes find does
    local fcount fbytes cm bm
    read -r fcount fbytes < <(find "$2" -newermt 1900-01-01 ! -type d -printf '%s\n' |
        awk '{n++; s+=$1} END {printf "%.0f %.0f\n", n, s}')
    [ "$have_mv" = 1 ] || return 0
    env -u TZ "$morvelis" "$2/" 1/1/00 >"$extra/check.1" 2>&1 || true
    read -r cm bm < <(totals "$extra/check.1") || true
    [ "${cm:-} ${bm:-}" = "$fcount $fbytes" ] ||
        die "CHECK FAIL $1: morvelis ${cm:-?} files ${bm:-?} bytes, find $fcount files $fbytes bytes"
    echo "check $1: morvelis and find agree: $fcount files, $fbytes bytes" >&2
}
cleanup_extra() {
    if [ -n "$sfpid" ]; then fusermount3 -u "$root/s" 2>/dev/null || true; wait "$sfpid" 2>/dev/null || true; fi
    if [ -n "${loopdev:-}" ]; then umount "$root/k" 2>/dev/null || true; losetup -d "$loopdev" 2>/dev/null || true; fi
}
if [ ${#delay_list[@]} -gt 0 ] || [ ${#cold_list[@]} -gt 0 ]; then
    mkdir -p "$extra"
    trap cleanup_extra EXIT
    [ "$(id -u)" = 0 ] || die "the latency and cold rows need root"
fi

if [ ${#delay_list[@]} -gt 0 ]; then
    [ -c /dev/fuse ] || die "no /dev/fuse: no latency rows"
    command -v fusermount3 >/dev/null && pkg-config --exists fuse3 ||
        die "slowfs needs fuse3 and libfuse3-dev (apt-get install fuse3 libfuse3-dev pkg-config)"
    if [ ! -x "$bin/slowfs" ] || [ "$here/slowfs.c" -nt "$bin/slowfs" ]; then
        # shellcheck disable=SC2046
        gcc -std=gnu11 -O2 -Wall -Wextra -pthread -o "$bin/slowfs" "$here/slowfs.c" $(pkg-config --cflags --libs fuse3)
    fi
    mkdir -p "$root/s"
    for delay in "${delay_list[@]}"; do
        "$bin/slowfs" -f -o ro,delay="$delay",stats="$extra/slowfs.stats" "$root/e" "$root/s" \
            2>"$extra/slowfs.log" &
        sfpid=$!
        for i in $(seq 100); do mountpoint -q "$root/s" && break; sleep 0.05; done
        mountpoint -q "$root/s" || die "slowfs did not mount (see $extra/slowfs.log)"
        check_same "tree e through slowfs at $delay us" "$root/s" "$root/e"
        for cpus in "${extra_cpu_list[@]}"; do
            time_extra "e-${delay}us" "$cpus" "$root/s" "$([ "$delay" = "${delay_list[-1]}" ] && echo 1 || echo 0)"
        done
        fusermount3 -u "$root/s"
        wait "$sfpid" || true
        sfpid=
    done
fi

if [ ${#cold_list[@]} -gt 0 ]; then
    # One image for all the cold trees, with inodes enough for trees a and d.
    img=$root/cold.img
    if [ ! -f "$img.made" ]; then
        rm -f "$img"
        truncate -s 16G "$img"
        mkfs.ext4 -q -F -N 1600000 -E lazy_itable_init=0,lazy_journal_init=0 "$img"
        touch "$img.made"
    fi
    loopdev=$(losetup -f --show "$img")
    mkdir -p "$root/k"
    mount "$loopdev" "$root/k"
    for t in "${cold_list[@]}"; do make_tree "$t" "$root/k/$t"; done
    for t in "${cold_list[@]}"; do check_totals "tree $t on the image" "$root/k/$t"; done
    umount "$root/k"
    prep="sh -c 'umount $root/k 2>/dev/null; echo 3 > /proc/sys/vm/drop_caches; mount -o ro $loopdev $root/k'"
    for t in "${cold_list[@]}"; do
        for cpus in "${extra_cpu_list[@]}"; do
            time_extra "$t-cold" "$cpus" "$root/k/$t" 0 "$prep"
        done
    done
    umount "$root/k" 2>/dev/null || true
    losetup -d "$loopdev"
    loopdev=
fi

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"
{ cat "$out/machine.txt"; echo; "$py" "$here/summarize.py" "$out" --tz-value "$tz_value" --svg "$out/results.svg"; } | tee "$out/results.md"
