#!/usr/bin/env bash
# Plants deliberate faults in the program one at a time and tells which of
# them the tests catch: a fault that survives is a behaviour no test holds.
#
#   tools/plant_faults.sh [FAULTS_FILE] [-- CTEST_ARGS...]
#   tools/plant_faults.sh --check [FAULTS_FILE]
#
# FAULTS_FILE (tools/faults.txt by default) holds one fault a line:
#   name @@ file @@ text to find @@ text to put in its place
# The text to find must occur exactly once in the file. Lines starting with
# '#' and empty lines are skipped. Each fault is planted in a copy of the
# work tree, built incrementally and tested with ctest; the copy is never
# committed. Run by hand (it takes a while); CI runs only --check, which
# plants nothing and fails unless every fault's text occurs exactly once in
# its file, so that a change of the code keeps the list of faults true.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
check=false
if [ "${1:-}" = --check ]; then
    check=true
    shift
fi
faults=${1:-$here/tools/faults.txt}
shift $(( $# > 0 ? 1 : 0 ))
[ "${1:-}" = "--" ] && shift
ctest_args=("$@")

if $check; then
    python3 - "$faults" "$here" <<'PY'
import sys
faults, root = sys.argv[1], sys.argv[2]
stale = 0
count = 0
for number, line in enumerate(open(faults), 1):
    line = line.rstrip("\n")
    if not line.strip() or line.startswith("#"):
        continue
    count += 1
    parts = [part.strip() for part in line.split(" @@ ")]
    if len(parts) != 4:
        print(f"{faults}:{number}: not name @@ file @@ text @@ replacement")
        stale += 1
        continue
    name, path, find = parts[0], parts[1], parts[2].replace("\\n", "\n")
    try:
        occurs = open(root + "/" + path).read().count(find)
    except OSError as error:
        print(f"{faults}:{number}: {name}: {path}: {error.strerror}")
        stale += 1
        continue
    if occurs != 1:
        print(f"{faults}:{number}: {name}: its text occurs {occurs} times in {path}")
        stale += 1
print(f"{count - stale} of {count} faults stand exactly once in their files")
sys.exit(1 if stale else 0)
PY
    exit
fi

work=$(mktemp -d /tmp/morvelis-faults.XXXXXX)
trap 'rm -rf "$work"' EXIT
git -C "$here" ls-files -z | (cd "$here" && xargs -0 cp --parents -t "$work")
# PLANT_CMAKE_ARGS: more options for the build, e.g. -DMORVELIS_TSAN=ON.
# shellcheck disable=SC2086
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release ${PLANT_CMAKE_ARGS:-} >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null

planted=0
caught=0
survived=()
# One fault a line: "name @@ file @@ text @@ replacement"; "\n" in a text
# stands for a line break.
plant() {
    python3 - "$@" <<'PY'
import sys
action, line, root = sys.argv[1], sys.argv[2], sys.argv[3]
name, path, find, replace = [part.strip() for part in line.split(" @@ ")]
find, replace = find.replace("\\n", "\n"), replace.replace("\\n", "\n")
target = root + "/" + path
if action == "name":
    print(name + "\t" + path)
    sys.exit(0)
text = open(target).read()
if text.count(find) != 1:
    print(f"the text occurs {text.count(find)} times")
    sys.exit(1)
open(target, "w").write(text.replace(find, replace, 1))
PY
}

while IFS= read -r line <&3 || [ -n "$line" ]; do
    case "$line" in ''|'#'*) continue ;; esac
    IFS=$'\t' read -r name file < <(plant name "$line" "$work")
    target="$work/$file"
    cp "$target" "$target.orig"
    if ! why=$(plant apply "$line" "$work"); then
        echo "?? $name: $why in $file; fix the fault's line"
        mv "$target.orig" "$target"
        continue
    fi
    planted=$((planted + 1))
    if ! cmake --build "$work/build" -j"$(nproc)" >/dev/null 2>&1; then
        echo "-- $name: does not build (caught by the compiler)"
        caught=$((caught + 1))
    elif (cd "$work/build" && timeout 900 ctest -j"$(nproc)" --timeout 300 "${ctest_args[@]}" >/dev/null 2>&1); then
        echo "!! $name: SURVIVED"
        survived+=("$name")
    else
        echo "ok $name: caught"
        caught=$((caught + 1))
    fi
    mv "$target.orig" "$target"
    touch "$target"
done 3<"$faults"
cmake --build "$work/build" -j"$(nproc)" >/dev/null 2>&1 || true

echo
echo "$caught of $planted planted faults caught"
for name in "${survived[@]}"; do echo "survived: $name"; done
[ ${#survived[@]} -eq 0 ]
