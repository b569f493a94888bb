#!/usr/bin/env bash
# Makes a tree on a POSIX file system from a description, each entry with
# an exact write time:
#
#   tests/e2e/make_tree.sh DESCRIPTION ROOT
#
# The description is the format of tests/dos/images/*.txt, one entry a
# line below ROOT, '#' beginning a comment:
#
#   dir  PATH [YYYY-MM-DD HH:MM:SS] [MODE]     a directory, with its last
#                                              write in UTC if given
#   file PATH YYYY-MM-DD HH:MM:SS SIZE [MODE]  a file of SIZE bytes (sparse),
#                                              its last write in UTC
#   link PATH TARGET YYYY-MM-DD HH:MM:SS       a symbolic link, with its own time;
#                                              {root} in TARGET stands for ROOT
#
# PATH separates names with '\' or '/'. A byte a field cannot hold as it is
# (a blank, '%', '#', '\' or '/' inside a name, a control character, any
# byte above 0x7E) is written %HH, its value in hex: "with%20blank",
# "back%5Cslash". MODE is "r" (read-only: no one may write) or an octal
# mode (555). A directory's time is set once every entry is made, so that
# no entry made in it moves its time; then the modes, the last line's
# first, so that a directory closed to writing still gets its entries.
set -euo pipefail
description=$1
root=$2

# The bytes that %HH stands for, and '\' as '/'.
decode() {
    local text=${1//\\//}
    printf '%b' "${text//%/\\x}"
}

modes=()
times=()
line_number=0
while IFS= read -r line; do
    line_number=$((line_number + 1))
    line=${line%%#*}
    read -r -a words <<<"$line"
    [ ${#words[@]} -eq 0 ] && continue
    path=$root/$(decode "${words[1]}")
    mode=
    case ${words[0]} in
    dir)
        mkdir -p "$path"
        mode=${words[2]:-}
        if [[ $mode == ????-??-?? ]]; then
            times+=("${words[2]} ${words[3]}" "$path")
            mode=${words[4]:-}
        fi
        ;;
    file)
        mkdir -p "$(dirname "$path")"
        truncate -s "${words[4]}" "$path"
        TZ=UTC touch -d "${words[2]} ${words[3]}" "$path"
        mode=${words[5]:-}
        ;;
    link)
        mkdir -p "$(dirname "$path")"
        target=$(decode "${words[2]}")
        ln -s "${target//\{root\}/$root}" "$path"
        TZ=UTC touch -h -d "${words[3]} ${words[4]}" "$path"
        ;;
    *)
        echo "$description:$line_number: unknown entry: $line" >&2
        exit 1
        ;;
    esac
    [ -n "$mode" ] && modes=("$mode" "$path" ${modes[@]+"${modes[@]}"})
done <"$description"

set -- ${times[@]+"${times[@]}"}
while [ $# -gt 0 ]; do
    TZ=UTC touch -d "$1" "$2"
    shift 2
done
set -- ${modes[@]+"${modes[@]}"}
while [ $# -gt 0 ]; do
    if [ "$1" = r ]; then chmod a-w "$2"; else chmod "$1" "$2"; fi
    shift 2
done
