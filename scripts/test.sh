#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and window tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the real executable under Xvfb, the Debian package, the Windows
# build under Wine, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/setup.sh --windows
scripts/check_platform_includes.sh
scripts/check_layers.sh
# The set-up's apt-get steps wait for another package manager instead of failing.
tests/scripts/apt_lock_wait.sh

jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZE=ON
cmake --build build-test -j"$jobs"
# The build leaves much unwritten on the disk; flushed now, it does not slow the tests' own saves.
sync

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd build-test && ctest --output-on-failure -j"$jobs")
# Static analysis reads the test build's compile commands. It runs beside the end-to-end checks,
# which mostly wait on the window, at the lowest priority so their timing is not disturbed.
nice -n 19 scripts/static_analysis.sh build-test >build-test/static-analysis.out 2>&1 &
analysis=$!

e2e_scripts=(
    tests/e2e/run_e2e.sh
    tests/e2e/dialogs.sh
    tests/e2e/full_match.sh
    tests/e2e/full_disk.sh
    tests/e2e/signals.sh
    tests/e2e/locks.sh
    tests/e2e/hotkeys.sh
    tests/e2e/hotkeys_grabbed.sh
    tests/e2e/hotkeys_keymap.sh
    tests/e2e/hotkeys_items.sh
    tests/e2e/bad_files.sh
    tests/e2e/sound_cues.sh
    tests/e2e/match_log.sh
    tests/e2e/server_log.sh
    tests/e2e/coaching.sh
    tests/e2e/team_view.sh
    tests/e2e/no_display.sh
)
for script in "${e2e_scripts[@]}"; do
    if [[ -x "$script" ]]; then
        echo "== $script"
        "$script" build-test
    fi
done
# Moving the window with and without a window manager, a Wayland desktop (weston, with
# XWayland and without), and high-DPI screens.
echo "== tests/e2e/drag.sh"
tests/e2e/drag.sh build-test
E2E_WM=none tests/e2e/drag.sh build-test
echo "== tests/e2e/wayland.sh"
tests/e2e/wayland.sh build-test
for scale in 2 1.5; do
    echo "== tests/e2e/run_e2e.sh at QT_SCALE_FACTOR=$scale"
    E2E_SCALE=$scale tests/e2e/run_e2e.sh build-test
done
# A board far taller than the screen keeps the window's top on it, with and without a window
# manager, on screens of 1, 1.5 and 2 device pixels per pixel.
for wm in openbox none; do
    for scale in 1 1.5 2; do
        echo "== tests/e2e/tall_board.sh with E2E_WM=$wm at QT_SCALE_FACTOR=$scale"
        E2E_WM=$wm E2E_SCALE=$scale tests/e2e/tall_board.sh build-test
    done
done

echo "== static analysis"
analysis_status=0
wait "$analysis" || analysis_status=$?
cat build-test/static-analysis.out
((analysis_status == 0)) || exit "$analysis_status"

# The package as a coach installs it, built from a Release build of its own.
echo "== the Debian package, installed and run by an ordinary user"
deb=$(JOBS=$jobs scripts/package.sh build-package | tail -n 1)
tests/e2e/installed.sh "$deb"

# Tavik for Windows: built with MinGW-w64 against a Qt that the first run on a machine builds
# into ~/.cache/tavik (the longest step of that run), its unit tests under Wine, and the zip and
# the installer used as a Windows user uses them, under Wine on Xvfb.
echo "== Tavik for Windows, checked under Wine"
scripts/windows.sh --test build-windows
tests/e2e/windows.sh build-windows

if [[ -x scripts/fuzz.sh ]]; then
    # A fixed seed: the short run of the test command tries the same inputs every time, so
    # its verdict is the code's, not the luck of one run; longer runs by hand take new seeds.
    FUZZ_SEED=${FUZZ_SEED:-1} scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
echo "All tests passed."
