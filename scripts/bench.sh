#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and runs them all, then prints one table:
# every figure with the baseline measured in the same run, the ratio and PASS/FAIL against
# its target. The window benchmarks run offscreen and, when xvfb-run is installed, on a real
# X server (Xvfb). The timer runs take 60 s each and the CPU runs three rounds of 60 s on each
# platform (about fifteen minutes in all); --quick makes them 10 s. Each program's own output
# is kept in build-bench/bench-logs/.
# Exits 1 when a target is missed or a benchmark could not run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
case "${1:-}" in
--quick) seconds=10 ;;
"") ;;
*)
    echo "usage: scripts/bench.sh [--quick]" >&2
    exit 2
    ;;
esac

if [[ -x scripts/setup.sh ]]; then
    scripts/setup.sh
fi
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
jobs=$(nproc)
((jobs <= 4)) || jobs=4
cmake --build "$build" -j"$jobs" --target bench_scheduler bench_startup bench_barewindow \
    bench_cpu bench_bareclock bench_load bench_paint bench_largestmap bench_serverlog bench_hotkeys \
    bench_teamview >/dev/null

logs="$build/bench-logs"
rm -rf "$logs"
mkdir -p "$logs"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    made_runtime=1
fi

# The sound cues' cost at start-up is measured against a PulseAudio server of the run's own,
# with one null sink, as a desktop has one.
pulse_pid=
if command -v pulseaudio >/dev/null; then
    pulse_home=$(mktemp -d)
    HOME="$pulse_home" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-target=stderr --load="module-null-sink sink_name=bench" \
        --load="module-native-protocol-unix socket=$pulse_home/native auth-anonymous=1" \
        >/dev/null 2>&1 &
    pulse_pid=$!
    export PULSE_SERVER="unix:$pulse_home/native"
    for _ in $(seq 50); do
        [[ -S "$pulse_home/native" ]] && break
        sleep 0.1
    done
fi
stop_pulse() {
    if [[ -n "$pulse_pid" ]]; then
        kill "$pulse_pid" 2>/dev/null || true
        wait "$pulse_pid" 2>/dev/null || true
        rm -rf "$pulse_home"
        pulse_pid=
    fi
}
trap 'stop_pulse; if [[ -n "${made_runtime:-}" ]]; then rm -rf "$XDG_RUNTIME_DIR"; fi' EXIT

broken=0
ran=()
run() {
    local name=$1
    shift
    ran+=("$name")
    echo "== $name: $*" >&2
    if ! "$@" >"$logs/$name.out" 2>"$logs/$name.err"; then
        # A missed target also exits 1; only a run without figures is broken.
        grep -q '^RESULT' "$logs/$name.out" || {
            echo "$name did not run; see $logs/$name.err" >&2
            broken=1
        }
    fi
}

bin="$build/bench"
run scheduler "$bin/bench_scheduler" --seconds "$seconds"
# A window benchmark offscreen, then on Xvfb.
run_window() {
    local name=$1
    shift
    run "$name" env QT_QPA_PLATFORM=offscreen "$@"
    if command -v xvfb-run >/dev/null; then
        run "$name-xvfb" xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"
    fi
}
run_window startup "$bin/bench_startup"
run_window cpu "$bin/bench_cpu" --seconds "$seconds"
run_window load "$bin/bench_load"
run_window paint "$bin/bench_paint"
run serverlog env QT_QPA_PLATFORM=offscreen "$bin/bench_serverlog" --seconds "$seconds"
run teamview env QT_QPA_PLATFORM=offscreen "$bin/bench_teamview" --seconds "$seconds"
run largestmap env QT_QPA_PLATFORM=offscreen "$bin/bench_largestmap"
# Keys need a real X server: Xvfb alone.
if command -v xvfb-run >/dev/null; then
    run hotkeys-xvfb xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/bench_hotkeys"
fi

stop_pulse

table="$build/bench-results.md"
{
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, runs of ${seconds} s."
    echo
    echo "| Figure | Value | Baseline | Ratio | Target | Result |"
    echo "| --- | --- | --- | --- | --- | --- |"
    for name in "${ran[@]}"; do cat "$logs/$name.out"; done | awk -F'\t' '$1 == "RESULT" {
        printf "| %s | %s %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6, $7, $8 }'
    echo
    for name in "${ran[@]}"; do
        echo "$name:"
        grep -v '^RESULT' "$logs/$name.out" | sed 's/^/    /'
    done
} >"$table"
cat "$table"

passed=$(grep -c '| PASS |$' "$table" || true)
failed=$(grep -c '| FAIL |$' "$table" || true)
echo
echo "Targets: $passed met, $failed missed (table in $table)"
if ((failed > 0 || broken)); then
    exit 1
fi
