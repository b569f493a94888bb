#!/usr/bin/env bash
# Benchmark morvelis-us against GNU find, bfs, fd and the two floors, warm
# cache, output discarded.  See bench/README.md.
#
#   bench/run.sh [options]
#     --trees a,b,c,d     trees to run (default a,b,c,d)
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
#     --cold              also time morvelis, floor2 and floor5 on tree a with the
#                         page cache dropped before each run (root only; slow)
#     --quick             CI mode: tree c, TZ unset, all CPUs, one run, no warm-up;
#                         morvelis is required
#
# The checks (not timed) always run first: morvelis must report exactly the
# number of files and bytes that find reports, and floor5 must print exactly
# what floor2 prints.  Any failure ends the script with status 1.
#
# The tables go to OUT/results.md, and the main comparison (all CPUs) is
# drawn as a bar chart in OUT/results.svg.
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
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
        *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ "$quick" = 1 ]; then
    trees=c; tzmodes=unset; cpusets=all; runs=1; warmup=0; cold=0
fi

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
for t in "${tree_list[@]}"; do
    case $t in a|b|c|d) ;; *) die "unknown tree $t" ;; esac
    if [ "$(cat "$root/$t.done" 2>/dev/null)" != "$gen_id" ]; then
        echo "generating tree $t in $root/$t" >&2
        rm -rf "${root:?}/$t" "$root/$t.done"
        python3 "$here/make_tree.py" "$t" "$root/$t" >&2
        echo "$gen_id" >"$root/$t.done"
    fi
done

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

# --- cold cache ----------------------------------------------------------------
if [ "$cold" = 1 ] && [ -w /proc/sys/vm/drop_caches ] && [[ ",$trees," == *,a,* ]]; then
    d=$root/a
    args=()
    [ "$have_mv" = 1 ] && args+=(-n morvelis "$morvelis $d/ 1/1/00")
    args+=(-n floor2 "$bin/floor2 $d/" -n floor5 "$bin/floor5 $d/")
    echo "== tree a, cold cache, TZ unset, CPUs all" >&2
    env -u TZ hyperfine -N --style basic --warmup 0 --runs "${runs:-3}" \
        --prepare 'sh -c "sync; echo 3 > /proc/sys/vm/drop_caches"' \
        --export-json "$out/a.unset.cold.json" "${args[@]}" >&2
elif [ "$cold" = 1 ]; then
    echo "run.sh: no cold-cache runs: tree a not chosen, or /proc/sys/vm/drop_caches not writable" >&2
fi

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"
{ cat "$out/machine.txt"; echo; "$py" "$here/summarize.py" "$out" --tz-value "$tz_value" --svg "$out/results.svg"; } | tee "$out/results.md"
