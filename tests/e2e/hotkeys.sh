#!/usr/bin/env bash
# Global hotkeys on the real Tavik window under Xvfb with openbox, pressed with xdotool while
# another program's window (xmessage, standing in for the game) holds the focus: another
# client already holds one of the configured keys, which Tavik reports once, naming it; the
# match clock's key starts the match, the rows' keys start their rows (with Num Lock on too),
# the held key still reaches its holder and not Tavik, a key for a row beyond the map does
# nothing, and the clock's key pauses the match with Caps Lock on. The focus never moves.
# Every step is checked on screenshot pixels. Takes about 25 s.
#
# usage: tests/e2e/hotkeys.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=hotkeys
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
e2e_need xmessage cc pkg-config

# --- Another client holds Ctrl+Alt+3 (keysym 0x33; Control 4 + Mod1 8) before Tavik starts.
cc -std=c99 -o "$E2E_DIR/hold_key" "$E2E_HERE/hold_key.c" $(pkg-config --cflags --libs xcb) ||
    e2e_fail "could not build the key holder"
"$E2E_DIR/hold_key" 0x33 12 >"$E2E_DIR/hold_key.out" 2>&1 &
e2e_pids+=($!)
holding() { grep -q '^holding$' "$E2E_DIR/hold_key.out"; }
e2e_wait 5 holding || e2e_fail "the key holder could not take Ctrl+Alt+3: $(cat "$E2E_DIR/hold_key.out")"
e2e_pass "another client holds Ctrl+Alt+3"

e2e_settings
printf '%s\r\n' '[Hotkeys]' 'Row1=Ctrl+Alt+1' 'Row2=Ctrl+Alt+2' 'Row3=Ctrl+Alt+3' \
    'Row4=Ctrl+Alt+4' 'Row5=Ctrl+Alt+5' 'MatchClock=F9' >>"$E2E_PROGRAM/Tavik.ini"
printf '%s\r\n' '#Four items for the hotkeys check' ':Items' 'ICO_RA Red : 45' 'ICO_MH Mega : 40' \
    'ICO_RL Rocket : 30' 'ICO_QUAD Quad : 50' >"$E2E_PROGRAM/e2e-hotkeys.txt"

# --- Start-up: the rest is taken, and the held key is reported once, over the window.
(cd "$E2E_PROGRAM" && exec ./Tavik) >"$E2E_LOG" 2>&1 &
tavik_pid=$!
box_up() {
    kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended at start-up"
    box=$(xdotool search --onlyvisible --name '^Hotkeys$' 2>/dev/null | head -n 1)
    [[ -n "$box" ]]
}
e2e_wait 30 box_up || e2e_fail "no \"Hotkeys\" message box within 30 s"
e2e_shot 01-report
reported=$(grep -c 'Tavik: hotkeys:' "$E2E_LOG" || true)
grep -qF '"Row3=Ctrl+Alt+3": another program already holds Ctrl+Alt+3.' "$E2E_LOG" ||
    e2e_fail "the report does not name Ctrl+Alt+3: $(cat "$E2E_LOG")"
((reported == 1)) || e2e_fail "$reported problems reported, not one: $(cat "$E2E_LOG")"
e2e_pass "a \"Hotkeys\" message box, and one line on standard error, name the held Ctrl+Alt+3"
e2e_focus "$box"
xdotool key Return
e2e_wait 30 e2e_find_window || e2e_fail "no window named Tavik after the report"

e2e_load_map e2e-hotkeys.txt
red=${ROW_TOPS[0]} mega=${ROW_TOPS[1]} rocket=${ROW_TOPS[2]} quad=${ROW_TOPS[3]}

white=$(e2e_colour MatchTimerColor)
active=$(e2e_colour ActiveTimerColor)
idle=$(e2e_colour IdleTimerColor)
black="0 0 0 10" # PausedMatchTimerColor: black at every start

# --- The game: another program's window takes the focus and keeps it.
e2e_start_game

expect_focus_kept() {
    e2e_focus_on_game || e2e_fail "$1 moved the focus to window $(e2e_focused_window)"
}

# --- MatchClock starts the match.
xdotool key F9
e2e_changes 1.2 02-clock-runs "${CLOCK[@]}" || e2e_fail "F9 did not start the match clock; see $E2E_SHOT"
e2e_expect_colour "F9 started the match: the status is empty" 0 "${STATUS[@]}" "$white"
e2e_pass "F9 starts the match clock"
expect_focus_kept F9

# --- Row keys start their rows, with Num Lock off and on.
xdotool key ctrl+alt+1
xdotool key Num_Lock
xdotool key ctrl+alt+2
xdotool key Num_Lock
sleep 1.2
e2e_shot 03-rows
e2e_expect_colour "Ctrl+Alt+1 started row 1 (Red): ActiveTimerColor" 8 $(countdown "$red") "$active"
e2e_expect_colour "Ctrl+Alt+2 with Num Lock on started row 2 (Mega)" 8 $(countdown "$mega") "$active"
e2e_expect_colour "row 4 (Quad) was not started" 8 $(countdown "$quad") "$idle"
expect_focus_kept "the row keys"

# --- A key held down is the mouse button held down: through the keyboard's repeat, row 4 is
# held until the key comes up, and only then starts.
xdotool keydown ctrl+alt+4
sleep 1.5
e2e_shot 04-key-down
e2e_expect_colour "Ctrl+Alt+4 held down for 1.5 s: row 4 (Quad) has not started yet" 0 $(countdown "$quad") "$active"
xdotool keyup ctrl+alt+4
sleep 0.5
e2e_shot 05-key-up
e2e_expect_colour "Ctrl+Alt+4 up: row 4 (Quad) starts" 8 $(countdown "$quad") "$active"

# --- The held key goes to its holder; a key for a row beyond the map does nothing.
xdotool key ctrl+alt+3
xdotool key ctrl+alt+5
delivered() { grep -q '^pressed$' "$E2E_DIR/hold_key.out"; }
e2e_wait 5 delivered || e2e_fail "Ctrl+Alt+3 did not reach the client that holds it"
e2e_pass "Ctrl+Alt+3 still reaches the client that holds it"
sleep 1.2
e2e_shot 06-held-and-beyond
e2e_expect_colour "row 3 (Rocket) did not start from the held key" 0 $(countdown "$rocket") "$active"
e2e_expect_colour "row 3 (Rocket) is idle" 8 $(countdown "$rocket") "$idle"
[[ -z "$(xdotool search --onlyvisible --name '^(Cannot time items now !|WTF \?!|Hotkeys)$' 2>/dev/null)" ]] ||
    e2e_fail "a message box came up after Ctrl+Alt+3 and Ctrl+Alt+5"
kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended"
e2e_pass "Ctrl+Alt+5 (row 5 of a four-row map) does nothing"
expect_focus_kept "the held key and the key beyond the map"

# --- MatchClock pauses, with Caps Lock on; the next press resumes.
xdotool key Caps_Lock
xdotool key F9
xdotool key Caps_Lock
sleep 0.4
e2e_shot 07-paused
e2e_expect_colour "F9 with Caps Lock on paused the match: the clock in the paused colour" 8 "${CLOCK[@]}" "$black"
e2e_expect_colour "\"Paused\" shows in the status" 8 "${STATUS[@]}" "$black"
! e2e_changes 1.2 08-paused 1300 400 750 $((red + 305 - 400)) ||
    e2e_fail "the clock or row 1 still changes while paused; see $E2E_SHOT"
e2e_pass "the clock and row 1 stand still while paused"
xdotool key F9
e2e_changes 1.2 09-resumed $(countdown "$red") || e2e_fail "F9 did not resume the match; see $E2E_SHOT"
e2e_pass "F9 resumes the match: row 1 counts again"
expect_focus_kept "pausing and resuming"

reported=$(grep -c 'Tavik: hotkeys:' "$E2E_LOG" || true)
((reported == 1)) || e2e_fail "$reported problems reported in the run, not one: $(cat "$E2E_LOG")"
e2e_pass "the held key was reported once in the whole run"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_finish
