#!/usr/bin/env bash
# Packaging check: the manual pages render without warnings; a Release build
# gives a .deb and a .tar.gz; lintian finds no error and no missing hardening
# in the .deb, nor in one built as README.md says, without dpkg-buildflags;
# the .deb installs, both installed programs report on a small tree, man
# finds the three pages, and the package removes cleanly; `cmake --install`
# honours CMAKE_INSTALL_PREFIX and DESTDIR.
#
# Run as root on Debian from anywhere in a clone: it installs what it lacks
# with apt-get, and installs and removes the package `morvelis`.
# MORVELIS_PACKAGE_BUILD names the build directory (default build-package).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
build=${MORVELIS_PACKAGE_BUILD:-$root/build-package}
export LC_ALL=C.UTF-8

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'package.sh: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "run as root: this installs packages and the .deb itself"
# Pipes into grep -q could fail under pipefail when grep stops reading
# early, so short outputs are taken whole and matched by the shell.
is_installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true) == *"ok installed" ]]; }

if is_installed morvelis; then
    fail "a package morvelis is already installed; remove it first (dpkg -r morvelis)"
fi

step "tools"
needed=(cmake g++ make gzip groff man-db lintian dpkg-dev file)
missing=()
for package in "${needed[@]}"; do
    is_installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
else
    echo "all present: ${needed[*]}"
fi

scratch=$(mktemp -d /tmp/mvpkg.XXXXXX)
installed=no
cleanup() {
    if [ "$installed" = yes ]; then dpkg -r morvelis >/dev/null 2>&1 || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

step "manual pages"
pages=(docs/man/morvelis-us.1 docs/man/morvelis-eu.1 docs/man/morvelis.7)
for page in "${pages[@]}"; do
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff -man -ww -z $page:"$'\n'"$warnings"
    # What lintian runs on an installed page, at 80 columns.
    warnings=$(MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings -l $page:"$'\n'"$warnings"
    echo "$page: no warnings"
done

step "Release build in $build"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVELIS_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" --parallel "$(nproc)"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
for page in "${pages[@]}"; do
    grep -q "^\.TH .* \"morvelis $version\" " "$page" \
        || fail "$page: the .TH line does not name morvelis $version"
done
[[ $(head -n 1 cmake/debian/changelog) == "morvelis ($version-1) "* ]] \
    || fail "cmake/debian/changelog: the newest entry is not $version-1"

step "cpack"
(cd "$build" && cpack -G DEB && cpack -G TGZ)
arch=$(dpkg --print-architecture)
deb=$build/morvelis_${version}-1_${arch}.deb
tgz=$(ls "$build"/morvelis-"$version"-*.tar.gz)
[ -f "$deb" ] || fail "no $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = morvelis ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "package architecture"
[[ $(dpkg-deb -f "$deb" Depends) == *libc6* ]] || fail "Depends does not name libc6"

echo "$tgz:"
tar -tzvf "$tgz"
top=$(basename "$tgz" .tar.gz)
archived=$(tar -tzf "$tgz")
for file in bin/morvelis-us bin/morvelis-eu share/man/man1/morvelis-us.1.gz \
        share/man/man1/morvelis-eu.1.gz share/man/man7/morvelis.7.gz \
        share/doc/morvelis/copyright; do
    grep -qxF "$top/$file" <<<"$archived" || fail "$tgz lacks $top/$file"
done

# $1 a .deb: lintian's tags, none of them an error or a hardening tag (those
# are of severity info, which only --display-info shows).
lint() {
    local output
    output=$(lintian --display-info --pedantic --fail-on none "$1" 2>&1) || fail "lintian did not run:"$'\n'"$output"
    echo "${output:-no tags}"
    if grep -q '^E: ' <<<"$output"; then
        fail "lintian reports errors in $1"
    fi
    if grep -q ' hardening-' <<<"$output"; then
        fail "lintian finds hardening missing in $1"
    fi
}

step "lintian"
lint "$deb"

step "lintian on a .deb built as README.md says, without dpkg-buildflags"
readme_build=$scratch/build-readme
(
    unset DEB_BUILD_MAINT_OPTIONS
    cmake -S . -B "$readme_build" -DCMAKE_BUILD_TYPE=Release -DMORVELIS_TESTS=OFF >/dev/null
    cmake --build "$readme_build" --parallel "$(nproc)" >/dev/null
    cd "$readme_build" && cpack -G DEB >/dev/null
)
lint "$readme_build/$(basename "$deb")"

step "dpkg -i"
dpkg -i --path-include='/usr/share/man/man1/morvelis-*' \
    --path-include='/usr/share/man/man7/morvelis.7.gz' \
    --path-include='/usr/share/doc/morvelis/*' "$deb"
installed=yes
for program in morvelis-us morvelis-eu; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
done

step "installed programs on a small tree"
tree=$scratch/tree
mkdir -p "$tree/sub"
printf 'hello' >"$tree/a.txt"
head -c 1234 /dev/zero >"$tree/sub/b.txt"
printf 'skipped' >"$tree/.hidden"
touch -d '2026-03-04 10:20:31 UTC' "$tree/a.txt"
touch -d '1999-12-31 23:59:58 UTC' "$tree/sub/b.txt"

# $1 program, $2 expected exit status, the rest its arguments; the output
# goes to $scratch/out.
run() {
    local program=$1 expected=$2 status=0
    shift 2
    TZ=UTC "$program" "$@" >"$scratch/out" || status=$?
    cat "$scratch/out"
    echo
    [ "$status" -eq "$expected" ] || fail "$program $*: exit status $status, not $expected"
}
# $1 a fixed string, present as a whole line.
has_line() { grep -qxF -- "$1" "$scratch/out" || fail "no line: $1"; }
# $1 the file's path in the report, $2 date, $3 time, $4 size, at their columns.
has_file() {
    local line
    line=$(grep -F -- "    $1 " "$scratch/out") || fail "no line for $1"
    [ "${line:53:9}" = "$2" ] || fail "$1: date '${line:53:9}', not '$2'"
    [ "${line:62:8}" = "$3" ] || fail "$1: time '${line:62:8}', not '$3'"
    [ "${line:70:8}" = "$(printf '%8s' "$4")" ] || fail "$1: size '${line:70:8}', not $4"
}
# $1 count, $2 total size.
has_totals() {
    grep -qE "^     Total Space Occupied \\($1 files\\) \\.+ +$2\$" "$scratch/out" \
        || fail "no totals line for $1 files, $2 bytes"
}

run morvelis-us 0 "$tree/"
has_line "Ulsa details (>= 01/01/80 00:00) for C:$tree/"
has_file "C:$tree/a.txt" "03/04/126" "10:20:30" 5
has_file "C:$tree/sub\\b.txt" "12/31/99 " "23:59:58" 1234
has_totals 2 1239
grep -q hidden "$scratch/out" && fail "a dot name was listed"

run morvelis-eu 0 "$tree/" 1/3/126
has_line "Ulsa details (>= 01/03/126 00:00) for C:$tree/"
has_file "C:$tree/a.txt" "04/03/126" "10:20:30" 5
has_totals 1 5

run morvelis-us 1 "$tree/" 13/1/126
grep -qF "month should be 1 thru 12: 13" "$scratch/out" || fail "no month message"
run morvelis-eu 0
grep -qF "<dd/mm/yy>" "$scratch/out" || fail "morvelis-eu usage without <dd/mm/yy>"

step "man"
for name in morvelis-us.1 morvelis-eu.1 morvelis.7; do
    page=$(man -w "${name%.*}")
    echo "$page"
    [ "$page" = "/usr/share/man/man${name##*.}/$name.gz" ] || fail "man -w ${name%.*} gives $page"
    MANWIDTH=80 man -P cat "${name%.*}" >/dev/null
done

step "dpkg -r"
dpkg -r morvelis
installed=no
for path in /usr/bin/morvelis-us /usr/bin/morvelis-eu /usr/share/man/man1/morvelis-us.1.gz \
        /usr/share/man/man7/morvelis.7.gz; do
    [ ! -e "$path" ] || fail "$path is still there after dpkg -r"
done

step "cmake --install with CMAKE_INSTALL_PREFIX and DESTDIR"
stage=$scratch/stage
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/opt/morvelis >/dev/null
DESTDIR=$stage cmake --install "$build"
(cd "$stage" && find . -type f | sort) | tee "$scratch/installed"
printf '%s\n' \
    ./opt/morvelis/bin/morvelis-eu \
    ./opt/morvelis/bin/morvelis-us \
    ./opt/morvelis/share/doc/morvelis/copyright \
    ./opt/morvelis/share/man/man1/morvelis-eu.1.gz \
    ./opt/morvelis/share/man/man1/morvelis-us.1.gz \
    ./opt/morvelis/share/man/man7/morvelis.7.gz >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/installed" || fail "cmake --install laid out other files"
"$stage/opt/morvelis/bin/morvelis-us" >/dev/null || fail "the staged morvelis-us does not run"
[ "$(MANPATH=$stage/opt/morvelis/share/man man -w morvelis-eu)" = \
    "$stage/opt/morvelis/share/man/man1/morvelis-eu.1.gz" ] || fail "man does not find the staged page"

step "packages"
ls -l "$deb" "$tgz"
