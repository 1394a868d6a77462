#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and window tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the real executable under Xvfb, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZE=ON
cmake --build build-test -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd build-test && ctest --output-on-failure -j"$jobs")

for script in tests/e2e/run_e2e.sh tests/e2e/dialogs.sh tests/e2e/full_match.sh \
    tests/e2e/sound_cues.sh tests/e2e/match_log.sh; do
    if [[ -x "$script" ]]; then
        echo "== $script"
        "$script" build-test
    fi
done

if [[ -x scripts/fuzz.sh ]]; then
    scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
echo "All tests passed."
