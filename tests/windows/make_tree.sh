#!/bin/bash
# Makes the end-to-end trees of tree.txt under the directory $1 (the wine
# prefix's drive_c), by tests/e2e/make_tree.sh, each top directory that
# tree.txt names made anew: the prefix holds Windows' own beside them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
drive_c=$1
tops=$(sed 's/#.*//' "$here/tree.txt" | awk 'NF { split($2, names, /[\\\/]/); print names[1] }' | sort -u)
for top in $tops; do
    if [ -e "$drive_c/$top" ]; then
        chmod -R u+w "$drive_c/$top"
        rm -rf "${drive_c:?}/$top"
    fi
done
"$here/../e2e/make_tree.sh" "$here/tree.txt" "$drive_c"
