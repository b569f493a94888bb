#!/bin/bash
# Makes the end-to-end trees under the directory $1 (the wine prefix's
# drive_c), each entry with an exact write time in UTC. Names are ASCII.
set -euo pipefail
drive_c=$1

# make_file PATH 'YYYY-MM-DD HH:MM:SS' CONTENT
make_file() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$3" >"$1"
    touch -d "$2 UTC" "$1"
}

# The standard tree: mixed case, a name whose 8.3 short name would match
# *.TXT, times on and around the threshold, clamped ones, an empty and a
# read-only directory, and a file over 4 GiB.
tree=$drive_c/MORV
[ -d "$tree" ] && chmod -R u+w "$tree"
rm -rf "$tree"
make_file "$tree/A.TXT" '1988-08-02 10:30:00' 'hello world'
make_file "$tree/b.txtx" '1988-08-01 00:00:00' 'short name B~1.TXT'
make_file "$tree/Zeta.txt" '1988-07-31 23:59:59' 'the day before'
make_file "$tree/OLD.DAT" '1975-06-01 08:00:00' 'before DOS'
make_file "$tree/FAR.DAT" '2150-01-01 00:00:00' 'after DOS'
make_file "$tree/DOCS/MEMO.TXT" '1988-08-01 00:00:00' 'memo'
make_file "$tree/DOCS/NOTE.TXT" '1988-07-15 09:00:00' 'note'
make_file "$tree/DOCS/DEEP/LAST.TXT" '1999-12-31 23:59:59' 'last of the century'
mkdir -p "$tree/EMPTY"
make_file "$tree/HUGE/BIG.BIN" '1990-01-01 12:00:00' ''
truncate -s $(((5 << 30) + 3)) "$tree/HUGE/BIG.BIN"
touch -d '1990-01-01 12:00:00 UTC' "$tree/HUGE/BIG.BIN"
make_file "$tree/RO/INSIDE.TXT" '1991-02-03 04:05:06' 'read-only parent'
make_file "$tree/RO/IN/DEEPER.TXT" '1991-02-03 04:05:07' 'below it'
chmod 555 "$tree/RO"

# Directory links, which are never followed: one to its own directory (a
# loop) and one to the standard tree's DOCS.
links=$drive_c/LINKS
rm -rf "$links"
make_file "$links/REAL.TXT" '1989-03-04 05:06:00' 'real'
ln -s . "$links/LOOP"
ln -s ../MORV/DOCS "$links/TODOCS"
# Wine gives a directory link its target's time, Linux the link's own: all
# four get the same one.
touch -h -d '1989-03-04 05:07:00 UTC' "$links/LOOP" "$links/TODOCS" "$links" "$tree/DOCS"

# Summer and winter of one year, for a zone with daylight saving time, and
# a day of 1988 on which New York kept winter time by that year's rules and
# would keep summer time by today's.
zone=$drive_c/ZONE
rm -rf "$zone"
make_file "$zone/SUMMER.TXT" '2020-07-01 12:00:00' 'summer'
make_file "$zone/WINTER.TXT" '2020-01-15 12:00:00' 'winter'
make_file "$zone/MARCH88.TXT" '1988-03-20 12:00:00' 'old rules'

# A directory whose name is longer than 8.3.
rm -rf "$drive_c/Appointments"
make_file "$drive_c/Appointments/JAN.TXT" '1988-08-03 09:00:00' 'january'
