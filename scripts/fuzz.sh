#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (the program library instrumented,
# AddressSanitizer and UndefinedBehaviorSanitizer on) and runs each for SECONDS (30 by default),
# starting from the seed corpus in fuzz/corpus/NAME. Then replays every saved input under
# fuzz/regressions/NAME/. Exits non-zero on the first crash, leak or sanitizer report; the input
# that caused it is left in build-fuzz/artifacts/. FUZZ_SEED fixes the fuzzer's random seed
# (0, the default, takes a new one each run).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [seconds]" >&2
    exit 2
fi

build=build-fuzz
generator=()
if command -v ninja >/dev/null && [[ ! -f "$build/CMakeCache.txt" ]]; then
    generator=(-G Ninja)
fi
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTAVIK_FUZZ=ON >/dev/null
# Only the fuzz targets: the tests are built and run by scripts/test.sh.
mkdir -p "$build"
cmake --build "$build" -j"$(nproc)" --target fuzz_ini fuzz_maplines >"$build/build.log" 2>&1 || {
    tail -n 40 "$build/build.log"
    echo "FAIL: the fuzz targets do not build" >&2
    exit 1
}

export QT_QPA_PLATFORM=offscreen
# A smaller quarantine than the default 256 MiB: long runs otherwise grow towards libFuzzer's
# 2 GiB limit on freed memory that is merely held back, while use-after-free is still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=64}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

mkdir -p "$build/artifacts"
for target in fuzz_ini fuzz_maplines; do
    corpus=${target#fuzz_}
    # The fuzzer adds what it finds to its working corpus; the committed seeds stay as they are.
    work="$build/corpus/$corpus"
    mkdir -p "$work"
    echo "== $target for ${seconds} s"
    "$build/fuzz/$target" -max_total_time="$seconds" -seed="${FUZZ_SEED:-0}" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$work" "fuzz/corpus/$corpus" \
        >"$build/$target.log" 2>&1 || {
        tail -n 60 "$build/$target.log"
        echo "FAIL: $target found a crash; the input is in $build/artifacts/" >&2
        exit 1
    }
    grep -E '^(#[0-9]+ +DONE|Done|stat::number_of_executed_units)' "$build/$target.log" || true

    regressions="fuzz/regressions/$corpus"
    if [[ -d "$regressions" ]] && compgen -G "$regressions/*" >/dev/null; then
        echo "== $target: replaying $regressions"
        "$build/fuzz/$target" "$regressions"/* >"$build/$target-regressions.log" 2>&1 || {
            tail -n 60 "$build/$target-regressions.log"
            echo "FAIL: $target crashes again on a saved input in $regressions" >&2
            exit 1
        }
    fi
done
echo "Fuzzing passed: no crash in ${seconds} s per target."
