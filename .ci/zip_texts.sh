#!/usr/bin/env bash
# Checks the texts of a .zip for DOS or Windows: every line ends in CR LF
# and holds at most 80 columns, the CR LF aside, so that TYPE and Notepad
# show each line on a line of an 80-column screen. Names each line that
# does not; exits non-zero if there is one.
#
#   .ci/zip_texts.sh FILE...
set -euo pipefail
failed=0
for file in "$@"; do
    # A last line without its line end is a line too.
    report=$(LC_ALL=C awk '
        { line = $0; ended = sub(/\r$/, "", line) }
        !ended { print FILENAME ":" NR ": does not end in CR LF" }
        length(line) > 80 { print FILENAME ":" NR ": " length(line) " columns" }
    ' "$file")
    if [ -n "$(tail -c 1 "$file")" ]; then
        report+=${report:+$'\n'}"$file: the last line has no line end"
    fi
    if [ -n "$report" ]; then
        echo "$report" >&2
        failed=1
    fi
done
exit $failed
