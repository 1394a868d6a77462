#!/usr/bin/env bash
# Runs the unit and window tests of a Windows build (scripts/windows.sh) under Wine, with Qt's
# offscreen platform, in a Wine prefix made for the run, several at a time. Wine hands no QT_
# variable down to a Windows program, so the platform is set in the prefix's own environment
# (its registry); a test's console output does not reach a pipe there, so each writes its log
# to a file. The prefix lies in memory where it can, as the Linux tests keep their settings
# saves: each save waits for the disk. Prints each test's totals, then the count of test
# programs; fails unless every one passed.
#
# usage: tests/scripts/windows_unit_tests.sh TESTS_FOLDER QT_FOLDER   (TESTS_FOLDER: its CTest file)
#   TAVIK_WINDOWS_JOBS   tests at a time (default: the cores, at most 8)
set -euo pipefail
tests=$(cd "$1" && pwd) qt=$2
jobs=${TAVIK_WINDOWS_JOBS:-$(nproc)}
((jobs > 8)) && jobs=8

memory=/dev/shm
[[ -d "$memory" && -w "$memory" ]] || memory=${TMPDIR:-/tmp}
prefix=$(mktemp -d "$memory/tavik-wine-tests.XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix/wine WINEDEBUG=-all
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="Z:$qt/bin;Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib"
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
wine reg add 'HKCU\Environment' /v QT_PLUGIN_PATH /d "Z:$qt/plugins" /f >/dev/null 2>&1
# The offscreen platform takes its fonts from a folder: Liberation, as the Linux tests have.
fonts=/usr/share/fonts/truetype/liberation
wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "Z:$fonts" /f >/dev/null 2>&1
# Each file operation costs Wine some dozen calls to its server: the settings fuzz smoke test,
# which opens files some 300 times a round (0.3 s a round under Wine), runs a tenth of its
# rounds here; the Linux run takes them all.
wine reg add 'HKCU\Environment' /v TAVIK_SMOKE_ROUNDS /d 200 /f >/dev/null 2>&1
wineserver -w

# One test: its log, then a line "NAME: Totals ..." in NAME.result.
run_one() {
    local t=$1 name log totals
    name=$(basename "$t" .exe)
    log="$prefix/$name.txt"
    (cd "$tests" && timeout 300 wine "$t" -o "Z:${log//\//\\},txt" >/dev/null 2>&1) || true
    totals=$( (tr -d '\r' <"$log" | grep -a '^Totals') 2>/dev/null || echo "no result (ended or hung)")
    echo "$name: $totals" >"$prefix/$name.result"
}
export -f run_one
export prefix tests
# The tests the build defines (a test program left from an earlier configuration is not one).
mapfile -t names < <(cd "$tests" && ctest -N | sed -n 's/^ *Test *#[0-9]*: *//p')
((${#names[@]})) || {
    echo "no tests defined in $tests" >&2
    exit 1
}
printf '%s\n' "${names[@]/%/.exe}" | sed "s|^|$tests/|" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}

passed=0 failed=0
for result in "$prefix"/*.result; do
    line=$(cat "$result")
    echo "$line"
    if [[ "$line" == *" 0 failed"* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        (tr -d '\r' <"${result%.result}.txt" | grep -a -A1 '^FAIL' | head -n 6 | sed 's/^/    /') \
            2>/dev/null || true
    fi
done
echo "Windows tests under Wine: $passed passed, $failed failed"
((failed == 0 && passed > 0))
