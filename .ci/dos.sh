#!/usr/bin/env bash
# The MS-DOS programs: built with the host's g++ (-m16), the host tests of
# their C functions, every DOS case on FAT images with both programs in
# DOSBox and in FreeDOS under qemu (tests/dos/run.sh, one tree also against
# the Linux programs; FreeDOS boots a copy of ../shared/freedos's diskette,
# or of MORVELIS_FREEDOS_IMAGE, and is skipped where there is none), then
# the .zip made and checked. Installs its own packages when run as root (a
# fresh Debian 12 machine); elsewhere they must already be there. Prints a
# summary; exits non-zero on any failure.
#
#   .ci/dos.sh [--linux-build DIR]
#
# --linux-build names a Release build of the Linux programs and their tests
# that is already made (as .ci/run has made build/); without it they are
# built here.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/steps.sh
ci_start build-dos-linux "$@"
build=build-dos
results=()
summary() {
    echo "== summary"
    printf '%s\n' "${results[@]}"
    echo "== times"
    printf '%s\n' "${timings[@]}"
}
trap 'status=$?; [ $status -ne 0 ] && { results+=("FAIL: stopped with status $status"); summary; }' EXIT

echo "== packages"
if [ "$(id -u)" -eq 0 ]; then
    # Another apt run on the same machine may hold the lock for a while.
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
        cmake make g++ binutils libgtest-dev dosbox faketime mtools qemu-system-x86 coreutils diffutils grep sed >/dev/null
fi
took packages

echo "== the DOS programs (g++ -m16)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake
cmake --build "$build" -j"$jobs"
for program in MORV-US MORV-EU; do
    # Nothing of libgcc or of a C library may be in them: every symbol is
    # the program's own or the linker script's.
    # (Taken whole: grep -q could stop nm early, and pipefail would hide it.)
    undefined=$(nm "$build/$program.elf" | grep ' U ' || true)
    if [ -n "$undefined" ]; then
        echo "$program.elf has undefined symbols:"$'\n'"$undefined" >&2
        exit 1
    fi
    results+=("PASS: $program.COM built, $(stat -c %s "$build/$program.COM") bytes")
done
took "DOS build"

echo "== the Linux programs, to compare with, and the tests of the DOS C functions"
if ! $linux_built; then
    cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release -DMORVELIS_TESTS=ON
    cmake --build "$linux_build" -j"$jobs" --target morvelis-us morvelis-eu morvelis_dos_libc_tests
fi
"$linux_build/tests/morvelis_dos_libc_tests" --gtest_brief=1
results+=("PASS: the DOS C functions and 64-bit divisions agree with the host's")
took "Linux build, host tests"

echo "== DOS cases: DOSBox, FreeDOS"
log=$build/dos-cases.log
cases_passed=yes
bash tests/dos/run.sh "$build" --linux "$linux_build" | tee "$log" || cases_passed=no
if [ $cases_passed = yes ]; then
    results+=("PASS: DOS cases: $(tail -1 "$log")")
else
    results+=("FAIL: DOS cases: $(tail -1 "$log")")
    while IFS= read -r line; do results+=("      $line"); done < <(grep '^FAIL' "$log" || true)
fi
while IFS= read -r line; do results+=("      $line"); done < <(grep -e 'stack of the deepest walk' -e ' run (' "$log" | sed 's/^ok *//' || true)
skipped=$(grep -c '^skip' "$log" || true)
[ "$skipped" -eq 0 ] || results+=("SKIP: $skipped cases: $(grep -m1 '^skip' "$log" | sed 's/^[^:]*: //')")
took "DOS cases"
[ $cases_passed = yes ] || exit 1

echo "== the .zip"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip=$build/morvelis-$version-dos.zip
rm -f "$zip"
(cd "$build" && cpack -G ZIP)
[ -f "$zip" ] || { echo "cpack made no $zip" >&2; exit 1; }
contents=$(cmake -E tar tf "$zip" | LC_ALL=C sort | tr '\n' ' ')
if [ "$contents" != "COPYRIGHT.TXT MORV-EU.COM MORV-US.COM README.TXT " ]; then
    echo "the .zip holds: $contents" >&2
    echo "instead of: COPYRIGHT.TXT MORV-EU.COM MORV-US.COM README.TXT" >&2
    exit 1
fi
unpacked=$(mktemp -d /tmp/morvelis-dos-zip.XXXXXX)
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
cmp "$unpacked/MORV-US.COM" "$build/MORV-US.COM"
cmp "$unpacked/MORV-EU.COM" "$build/MORV-EU.COM"
# The texts are their sources with every line ending in CR LF, each line
# within 80 columns.
cmp <(sed 's/$/\r/' docs/dos-readme.txt) "$unpacked/README.TXT"
cmp <(sed 's/$/\r/' cmake/debian/copyright) "$unpacked/COPYRIGHT.TXT"
bash .ci/zip_texts.sh "$unpacked/README.TXT" "$unpacked/COPYRIGHT.TXT"
rm -rf "$unpacked"
results+=("PASS: $zip: $contents")
took ".zip"

trap - EXIT
summary
echo "== dos green in $((SECONDS - started)) s"
