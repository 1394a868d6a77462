#!/usr/bin/env bash
# The match log of the real Tavik window: with [Log] on, a short match played from outside with
# xdotool under Xvfb (two rows started, one held and resumed, then reset, a pause and resume,
# an item back, the end) writes one CSV file into "logs" beside the settings, named by the
# start and the map, holding exactly those events in order, with match-clock readings that
# agree with what the screen showed (the clock watched with screen_changes.py); with [Log] off
# no folder appears. Takes about 30 s.
#
# usage: tests/e2e/match_log.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=match_log
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
printf '%s\r\n' '#Log check' ':Quick' 'ICO_RA Fast : 5' 'ICO_YA Slow : 30' >"$E2E_PROGRAM/e2e-log.txt"

# A left press on the status label (start, pause, resume), the pointer then off the window.
press_clock() {
    e2e_at 657 532
    xdotool mousedown 1 mouseup 1 mousemove 5 5
}
# A click on a row (twips top); "hold" keeps the left button down for half a second, 3 is a
# right click.
click_row() {
    e2e_at 700 $(($1 + 180))
    case "$2" in
    hold) xdotool mousedown 1 sleep 0.5 mouseup 1 ;;
    *) xdotool click "$2" ;;
    esac
    xdotool mousemove 5 5
}

# Sleeps until the match clock is half-way between two ticks (counted from MATCH_T, when the
# start was pressed): a pause that met a tick would change the clock's look and its reading in
# one change of the screen, which the check could not tell apart.
sleep_to_mid_tick() {
    python3 -c 'import sys, time; time.sleep((0.45 - (time.time() - float(sys.argv[1])) % 1.0) % 1.0)' "$MATCH_T"
}

play() {
    e2e_launch
    e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
    e2e_load_map e2e-log.txt
    fast=${ROW_TOPS[0]} slow=${ROW_TOPS[1]}
    python3 "$E2E_HERE/screen_changes.py" 12 "$E2E_DIR/screen" "clock=$(e2e_screen_rect "${CLOCK[@]}")" &
    watch=$!
    e2e_pids+=($watch)
    sleep 0.3
    MATCH_T=$(date +%s.%N)
    MATCH_AT=${MATCH_T%.*}
    press_clock
    sleep 0.3
    click_row "$fast" 1
    sleep 0.3
    click_row "$slow" 1
    # Two presses on one row within the double-click time are a double click, no hold.
    sleep 0.6
    click_row "$slow" hold
    sleep 0.6
    click_row "$slow" 3
    sleep 0.3
    sleep_to_mid_tick
    press_clock
    sleep 1
    press_clock
    # The 8-second match ends less than 6 s after the resume.
    sleep 6.5
    e2e_shot "ended-$1"
    e2e_expect_colour "the match ended: \"Match Ended\" in the status" 8 "${STATUS[@]}" "$(e2e_colour MatchTimerColor)"
    wait "$watch"
    e2e_close
    e2e_wait_exit 15
}

# --- [Log] on.
e2e_settings MatchDuration=00:08 LastSeconds=3
printf '%s\r\n' '[Log]' 'Enabled=True' >>"$E2E_PROGRAM/Tavik.ini"
play on
mapfile -t logs < <(cd "$E2E_PROGRAM/logs" 2>/dev/null && ls)
((${#logs[@]} == 1)) || e2e_fail "logs holds ${#logs[@]} files, not one: ${logs[*]}"
name=${logs[0]}
[[ "$name" =~ ^([0-9]{4}-[0-9]{2}-[0-9]{2})_([0-9]{2})-([0-9]{2})-([0-9]{2})_e2e-log\.csv$ ]] ||
    e2e_fail "the log file is named '$name', not START_e2e-log.csv"
started=$(date -d "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}:${BASH_REMATCH[3]}:${BASH_REMATCH[4]}" +%s)
((started >= MATCH_AT - 1 && started <= MATCH_AT + 2)) ||
    e2e_fail "the log file's name says the match started at $started, not at $MATCH_AT"
e2e_pass "one log file, named by the match start and the map: logs/$name"
report=$(python3 "$E2E_HERE/check_match_log.py" "$E2E_PROGRAM/logs/$name" "$E2E_DIR/screen" 8 \
    "match started" started:FAST started:SLOW held:SLOW resumed:SLOW reset:SLOW \
    "match paused" "match resumed" back:FAST "match ended" 2>&1) ||
    e2e_fail "the log is not the match played: $report
$(cat "$E2E_PROGRAM/logs/$name")"
while read -r line; do e2e_note "$line"; done <<<"$report"
e2e_pass "the log holds exactly the events played, in order, with the readings the screen showed"
cp "$E2E_PROGRAM/logs/$name" "$E2E_SHOTS/"

# --- [Log] off.
rm -rf "$E2E_PROGRAM/logs"
e2e_settings MatchDuration=00:08 LastSeconds=3
printf '%s\r\n' '[Log]' 'Enabled=False' >>"$E2E_PROGRAM/Tavik.ini"
play off
[[ ! -e "$E2E_PROGRAM/logs" ]] || e2e_fail "[Log] off, yet there is a logs folder: $(ls -R "$E2E_PROGRAM/logs")"
e2e_pass "[Log] off: no logs folder after the match"
e2e_finish
