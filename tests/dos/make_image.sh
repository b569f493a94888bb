#!/usr/bin/env bash
# Makes a FAT floppy image from a description, with mtools:
#
#   tests/dos/make_image.sh DESCRIPTION IMAGE
#
# One entry a line, in the directory order they get on the image (each is
# added after the ones before it in its directory); '#' begins a comment:
#
#   size 1440                                  the image's KiB: 360, 720, 1200, 1440 or 2880
#   label WORKDISK                             the volume label
#   dir  WORK\LETTERS [rhsa]                   a directory, with its attribute letters
#                                              (the POSIX trees' time of a directory,
#                                              dir PATH DATE TIME, is refused: mtools
#                                              gives a directory the time of its making)
#   file WORK\MEMO.TXT 1988-08-29 10:00:00 812 [rhsa]
#                                              a file: last write (UTC, even seconds),
#                                              size, attributes ("a" when none is given,
#                                              "-" for none at all)
#   claim DIR\HUGE.BIN 1990-01-01 00:00:00 4294967295 [rhsa]
#                                              a file of no clusters whose directory entry
#                                              says it holds that many bytes (up to
#                                              4294967295), which DOS reports as they stand:
#                                              sizes no floppy could hold
#   long WORK\Quarterly-Report.text 1988-08-29 10:00:00 812 [rhsa]
#                                              a file stored with a VFAT long name (no
#                                              blank in it) and the 8.3 alias mtools makes
#   files MANY\N 320 1988-08-01 00:00:00 10    that many files MANY\N320.DAT down to
#                                              MANY\N001.DAT, made in that order, so that
#                                              the directory's order is not the names'
#   delete MANY\N100.DAT                       a file deleted: its entry stays in the
#                                              directory, marked free
#   fill [BYTES]                               a file FILL.DAT in the root that takes
#                                              every free cluster but BYTES (a multiple
#                                              of the cluster size; none when not given)
#
# The image's times are the description's in UTC: run DOSBox with TZ=UTC.
set -euo pipefail
description=$1
image=$2
export TZ=UTC MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
scratch=$(mktemp -d /tmp/morvelis-image.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

size=1440
label=
while read -r keyword rest; do
    case $keyword in
    size) size=$rest ;;
    label) label=$rest ;;
    esac
done < <(sed 's/#.*//' "$description")

rm -f "$image"
if [ -n "$label" ]; then
    mformat -i "$image" -C -f "$size" -v "$label" ::
else
    mformat -i "$image" -C -f "$size" ::
fi

# $1 the path on the image (with '/'), $2 the attribute letters.
set_attributes() {
    local path=$1 letters=$2 flags=(-a -r -h -s)
    [ "$letters" = - ] && letters=
    for letter in r h s a; do
        [[ $letters == *$letter* ]] && flags+=("+$letter")
    done
    mattrib -i "$image" "${flags[@]}" "::/$path" >/dev/null
}

line_number=0
while IFS= read -r line; do
    line_number=$((line_number + 1))
    line=${line%%#*}
    read -r -a words <<<"$line"
    [ ${#words[@]} -eq 0 ] && continue
    case ${words[0]} in
    size | label) ;;
    dir)
        path=${words[1]//\\//}
        if [[ ${words[2]:-} == ????-??-?? ]]; then
            echo "$description:$line_number: a directory's time cannot be made on an image: $line" >&2
            exit 1
        fi
        mmd -i "$image" "::/$path"
        set_attributes "$path" "${words[2]:--}"
        ;;
    file | long)
        path=${words[1]//\\//}
        stamp="${words[2]} ${words[3]}"
        truncate -s "${words[4]}" "$scratch/content"
        touch -d "$stamp UTC" "$scratch/content"
        if [ "${words[0]}" = long ]; then
            env -u MTOOLS_NO_VFAT mcopy -m -i "$image" "$scratch/content" "::/$path"
        else
            mcopy -m -i "$image" "$scratch/content" "::/$path"
        fi
        set_attributes "$path" "${words[5]:-a}"
        rm -f "$scratch/content"
        ;;
    files)
        stem=${words[1]//\\//}
        truncate -s "${words[5]}" "$scratch/content"
        touch -d "${words[3]} ${words[4]} UTC" "$scratch/content"
        for ((number = words[2]; number > 0; number--)); do
            mcopy -m -i "$image" "$scratch/content" "::/$(printf '%s%03d.DAT' "$stem" "$number")"
        done
        rm -f "$scratch/content"
        ;;
    delete)
        mdel -i "$image" "::/${words[1]//\\//}"
        ;;
    claim)
        path=${words[1]//\\//}
        : >"$scratch/content"
        touch -d "${words[2]} ${words[3]} UTC" "$scratch/content"
        mcopy -m -i "$image" "$scratch/content" "::/$path"
        set_attributes "$path" "${words[5]:-a}"
        rm -f "$scratch/content"
        # The entry's 8.3 name as the directory holds it, blank-padded.
        base=${path##*/}
        stem=${base%%.*}
        extension=
        [[ $base == *.* ]] && extension=${base#*.}
        entry_name=$(printf '%-8s%-3s' "${stem^^}" "${extension^^}")
        offsets=$(grep -obUaF "$entry_name" "$image" | cut -d: -f1)
        count=0
        for offset in $offsets; do
            [ $((offset % 32)) -eq 0 ] && { count=$((count + 1)); at=$offset; }
        done
        [ $count -eq 1 ] || { echo "$description:$line_number: $count entries named $base" >&2; exit 1; }
        size=${words[4]}
        printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size & 255)) $((size >> 8 & 255)) \
            $((size >> 16 & 255)) $((size >> 24 & 255)))" |
            dd of="$image" bs=1 seek=$((at + 28)) conv=notrunc status=none
        ;;
    fill)
        keep=${words[1]:-0}
        free=$(mdir -i "$image" :: | sed -n 's/ bytes free//p' | tr -dc '0-9')
        truncate -s $((free - keep)) "$scratch/content"
        mcopy -m -i "$image" "$scratch/content" ::/FILL.DAT
        rm -f "$scratch/content"
        left=$(mdir -i "$image" :: | sed -n 's/ bytes free//p' | tr -dc '0-9')
        [ "$left" = "$keep" ] || { echo "$description: $left bytes free after fill, not $keep" >&2; exit 1; }
        ;;
    *)
        echo "$description:$line_number: unknown entry: $line" >&2
        exit 1
        ;;
    esac
done <"$description"
