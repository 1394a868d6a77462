#!/usr/bin/env bash
# The real Tavik beside the lock of its usage counters under Xvfb. With another live process
# holding the lock, the window maps at once, the start is not written while the lock is held,
# and the close ends within a second or so with the start and the settings written; once the
# holder lets go, the next start is counted at once. With a folder where the lock file belongs,
# standard error says so once, and neither the start nor the close waits.
#
# usage: tests/e2e/locks.sh BUILD_DIR    (the folder that holds the built Tavik)
# E2E_SHOTS=DIR keeps the screenshots there (default BUILD_DIR/e2e-shots); E2E_WM=none runs
# without a window manager; E2E_DISPLAY=N picks the X display (default: the first free one).
set -euo pipefail
E2E_NAME=locks
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# A bound, not a speed target: a second of waiting at most, and room for a loaded machine.
# The waits it replaced took ten seconds.
BOUND_MS=3000

e2e_start "${1:-}"
lock="$E2E_PROGRAM/Tavik.ini.lock"

now_ms() { date +%s%3N; }
launched_is() { [[ "$(e2e_ini Stats Launched)" == "$1" ]]; }
lock_messages() { grep -c '^Tavik: usage counters: ' "$E2E_LOG" || true; }

# Starts Tavik and fails unless its window maps within the bound.
launch_within_bound() {
    local what=$1 start took
    start=$(now_ms)
    e2e_launch
    took=$(($(now_ms) - start))
    ((took <= BOUND_MS)) || e2e_fail "$what: the window mapped after $took ms"
    e2e_pass "$what: the window mapped after $took ms"
}

# Asks the window to close and fails unless Tavik ends within the bound, with status 0; sets
# CLOSE_MS to how long it took.
close_within_bound() {
    local what=$1 start took
    start=$(now_ms)
    e2e_close
    e2e_wait 15 e2e_ended "$tavik_pid" || e2e_fail "$what: Tavik still runs 15 s after the close request"
    took=$(($(now_ms) - start))
    e2e_wait_exit 1
    ((took <= BOUND_MS)) || e2e_fail "$what: the close took $took ms"
    e2e_pass "$what: the close ended Tavik after $took ms"
    CLOSE_MS=$took
}

# --- 1. Another live process holds the lock ---
e2e_settings
python3 "$E2E_HERE/hold_lock.py" "$lock" >"$E2E_DIR/holder.out" &
holder=$!
e2e_pids+=("$holder")
e2e_wait 10 grep -qx locked "$E2E_DIR/holder.out" || e2e_fail "the holder did not take the lock"

launch_within_bound "the lock held by another process"
# The start waits for the lock (a second), then for the next update: the file keeps 41.
sleep 1.5
e2e_shot 01-held
launched_is 41 || e2e_fail "the start was written while another process held the lock: Launched=$(e2e_ini Stats Launched)"
e2e_pass "the start is not written while another process holds the lock (Launched=41)"
e2e_expect_colour "the window is drawn while the start waits" 200 0 0 2050 255 "$(e2e_colour FormColor)"
close_within_bound "the lock held by another process"
# A wait is never shorter than it is: a close that took less did not wait for the holder.
((CLOSE_MS >= 1000)) || e2e_fail "the close did not wait a second for the holder of the lock ($CLOSE_MS ms)"
e2e_pass "the close waited a second for the holder, then wrote without the lock"
e2e_expect_ini Stats Launched 42
kill -0 "$holder" 2>/dev/null || e2e_fail "the holder ended before it let go"
[[ -e "$lock" ]] || e2e_fail "the holder's lock file is gone: Tavik took it over"
e2e_pass "the holder's lock file was left alone"
[[ "$(lock_messages)" == 0 ]] || e2e_fail "a message about the lock: $(grep 'usage counters' "$E2E_LOG")"

kill "$holder"
wait "$holder" || true
[[ ! -e "$lock" ]] || e2e_fail "the holder left its lock file behind"
launch_within_bound "the lock free again"
e2e_wait 10 launched_is 43 || e2e_fail "the next start is not counted at once: Launched=$(e2e_ini Stats Launched)"
e2e_pass "the next start is counted at once (Launched=43)"
close_within_bound "the lock free again"

# --- 2. A folder where the lock file belongs ---
mkdir "$lock"
launch_within_bound "a folder in the lock's place"
e2e_wait 10 launched_is 44 || e2e_fail "the start is not counted beside the folder: Launched=$(e2e_ini Stats Launched)"
e2e_pass "the start is counted without the lock (Launched=44)"
close_within_bound "a folder in the lock's place"
messages=$(lock_messages)
[[ "$messages" == 1 ]] || e2e_fail "$messages messages about the lock, not 1: $(cat "$E2E_LOG")"
grep -qF "Tavik: usage counters: the lock file $lock cannot be made (it is a folder)" "$E2E_LOG" ||
    e2e_fail "the message does not name the lock file and why: $(grep 'usage counters' "$E2E_LOG")"
e2e_pass "standard error says once: $(grep 'usage counters' "$E2E_LOG")"
e2e_expect_ini Stats Launched 44
e2e_finish
