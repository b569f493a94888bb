#!/usr/bin/env bash
# The Windows programs: cross-built with mingw-w64, then the unit tests and
# the end-to-end cases run under wine (each report also compared with the
# Linux programs' on the same tree), then the .zip is made and checked.
# Installs its own packages when run as root (a fresh Debian 12 machine);
# elsewhere they must already be there. Exits non-zero on any failure.
#
#   .ci/windows.sh [--linux-build DIR]
#
# --linux-build names a Release build of the Linux programs that is already
# made (as .ci/run has made build/); without it they are built here.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/steps.sh
ci_start build-windows-linux "$@"
build=build-windows

echo "== packages"
if [ "$(id -u)" -eq 0 ]; then
    # Another apt run on the same machine may hold the lock for a while.
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
        cmake make g++ gzip g++-mingw-w64-x86-64 googletest wine wine64 tzdata \
        binutils-mingw-w64-x86-64 coreutils diffutils grep >/dev/null
fi
took packages

# A fresh prefix for every run, booted in the background while the programs
# build: nothing runs under wine before the tests.
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/win-prefix.XXXXXX)
export WINEDEBUG=-all
# Otherwise a crash starts winedbg, which can exit 0 and dump to stdout.
export WINEDLLOVERRIDES=winedbg.exe=d
export TZ=UTC
unset DISPLAY
boot_log=$WINEPREFIX.boot.log
boot_time=$WINEPREFIX.boot.time
cleanup() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$boot_log" "$boot_time"
}
trap cleanup EXIT
wineserver -p
(
    boot_started=$SECONDS
    # A boot takes seconds; one that hangs must not hold CI.
    timeout 300 wineboot -i
    echo $((SECONDS - boot_started)) >"$boot_time"
) >"$boot_log" 2>&1 &
boot=$!

echo "== cross-build (mingw-w64)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DMORVELIS_TESTS=ON -DMORVELIS_GTEST_SOURCE=/usr/src/googletest
cmake --build "$build" -j"$jobs"
took "cross-build"

echo "== the Linux programs, to compare with"
if ! $linux_built; then
    cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release -DMORVELIS_TESTS=OFF
    cmake --build "$linux_build" -j"$jobs" --target morvelis-us morvelis-eu
fi
for order in us eu; do
    [ -x "$linux_build/morvelis-$order" ] || { echo "no $linux_build/morvelis-$order" >&2; exit 1; }
done
took "Linux programs"

echo "== wine prefix"
if ! wait "$boot"; then
    cat "$boot_log" >&2
    echo "wineboot failed" >&2
    exit 1
fi
took "waiting for wine"

echo "== unit tests under wine"
ctest --test-dir "$build" --output-on-failure --timeout 120 -j"$jobs"
took "unit tests (wine)"

echo "== end-to-end cases under wine"
bash tests/windows/e2e.sh "$build" --linux "$linux_build"
took "end-to-end (wine)"

echo "== the programs need no DLL of their own"
for program in morvelis-us morvelis-eu; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$build/$program.exe" | sed -n 's/^\s*DLL Name: //p')
    echo "$program.exe imports: $(echo $dlls)"
    for dll in $dlls; do
        case ${dll,,} in
        kernel32.dll | msvcrt.dll | advapi32.dll) ;;
        *) echo "$program.exe needs $dll, which Windows does not bring" >&2; exit 1 ;;
        esac
    done
done

echo "== the .zip"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
package=morvelis-$version-win64
rm -f "$build"/morvelis-*.zip
(cd "$build" && cpack -G ZIP)
zip=$build/$package.zip
[ -f "$zip" ] || { echo "cpack made no $zip" >&2; exit 1; }
expected_contents=$(printf '%s\n' COPYRIGHT.TXT README.TXT morvelis-eu.exe morvelis-us.exe |
    sed "s|^|$package/|")
contents=$(cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$contents" != "$expected_contents" ]; then
    echo "the .zip holds:" >&2
    echo "$contents" >&2
    echo "instead of:" >&2
    echo "$expected_contents" >&2
    exit 1
fi
unpacked=$WINEPREFIX/drive_c/unpacked
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
# The texts are their sources with every line ending in CR LF, each line
# within 80 columns.
cmp <(sed 's/$/\r/' docs/windows-readme.txt) "$unpacked/$package/README.TXT"
cmp <(sed 's/$/\r/' cmake/debian/copyright) "$unpacked/$package/COPYRIGHT.TXT"
bash .ci/zip_texts.sh "$unpacked/$package/README.TXT" "$unpacked/$package/COPYRIGHT.TXT"
# The unpacked programs run where they land and print their usage.
for order in us eu; do
    (cd "$unpacked/$package" && wine "morvelis-$order.exe") </dev/null >"$unpacked/usage-$order.out"
    cmp "$unpacked/usage-$order.out" "tests/windows/expected/usage.$order.out"
done
echo "$zip: $(echo $contents)"
took "zip"

echo "== times"
printf '%s\n' "${timings[@]}"
echo "(wineboot took $(cat "$boot_time") s, alongside the builds)"
echo "== windows green in $((SECONDS - started)) s"
