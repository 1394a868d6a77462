#!/usr/bin/env bash
# Global hotkeys on the real Tavik window under Xvfb with openbox, while a stand-in for a
# full-screen game (grab_keyboard.c) holds an active grab of the whole keyboard, as SDL games
# do: the passive grabs never fire then, and the keys reach Tavik as XInput 2 raw events.
# Checked on screenshot pixels: F9 starts the match clock and Ctrl+Alt+1 row 1, each once (a
# second press of F9 would pause the clock); a row key with the match not going opens no box,
# plays the refusal cue once a press and says so once on standard error; a key held down is
# one press; the game still gets every key; neither focus nor stacking moves. And the keys
# work while a box of Tavik is open: the "Hotkeys" report at start-up, and a "Cannot time
# items now !" box opened by a click. Takes about 30 s.
#
# usage: tests/e2e/hotkeys_grabbed.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=hotkeys_grabbed
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=pulse.sh
source "$(dirname "$0")/pulse.sh"

e2e_start "${1:-}"
e2e_need cc pkg-config
e2e_has_wm || e2e_fail "this check needs openbox: the game's window takes the focus from it"
e2e_pulse_start
cc -std=c99 -o "$E2E_DIR/grab_keyboard" "$E2E_HERE/grab_keyboard.c" $(pkg-config --cflags --libs xcb) ||
    e2e_fail "could not build the keyboard grabber"

# Row3's entry is no key: its report is the box open at start-up.
e2e_settings
printf '%s\r\n' '[Hotkeys]' 'Row1=Ctrl+Alt+1' 'Row2=Ctrl+Alt+2' 'Row3=Ctrl+Alt+Foo' 'MatchClock=F9' \
    '[Sounds]' 'Enabled=True' >>"$E2E_PROGRAM/Tavik.ini"
printf '%s\r\n' '#Two items for the grabbed-keyboard check' ':Items' 'ICO_RA Red : 45' \
    'ICO_MH Mega : 40' >"$E2E_PROGRAM/e2e-grabbed.txt"

white=$(e2e_colour MatchTimerColor)
active=$(e2e_colour ActiveTimerColor)
idle=$(e2e_colour IdleTimerColor)
black="0 0 0 10" # PausedMatchTimerColor

refusals() { grep -c 'timed nothing' "$E2E_LOG" || true; }
refusal_cues() { grep -c '^tavik-cue refused ' "$E2E_LOG" || true; }
no_box() {
    [[ -z "$(xdotool search --onlyvisible --name '^(Cannot time items now !|Hotkeys)$' 2>/dev/null)" ]]
}
find_box() {
    box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [[ -n "$box" ]]
}
clock_runs() { e2e_changes 1.2 "$1" "${CLOCK[@]}"; }

# --- Start-up: the report box opens over the window; the clock's key works while it is open.
export TAVIK_CUE_TRACE=1
(cd "$E2E_PROGRAM" && exec ./Tavik) >"$E2E_LOG" 2>&1 &
tavik_pid=$!
e2e_wait 30 find_box Hotkeys || e2e_fail "no \"Hotkeys\" box at start-up: $(cat "$E2E_LOG")"
e2e_find_window || e2e_fail "the \"Hotkeys\" box is up, but no window named Tavik"
xdotool windowmove "$box" 500 500
sleep 0.5
xdotool key F9
clock_runs 01-report-box || e2e_fail "F9 with the \"Hotkeys\" box open did not start the clock; see $E2E_SHOT"
find_box Hotkeys || e2e_fail "the \"Hotkeys\" box went away"
e2e_pass "with the \"Hotkeys\" box of start-up open, F9 starts the match clock"
e2e_focus "$box"
xdotool key Return
e2e_wait 10 no_box || e2e_fail "the \"Hotkeys\" box did not close"
clock_runs 02-report-closed || e2e_fail "the clock stopped when the box closed; see $E2E_SHOT"
e2e_pass "the match goes on once the box is closed"

# Loading a map sets the board and the clock back to the start.
e2e_load_map e2e-grabbed.txt
red=${ROW_TOPS[0]} mega=${ROW_TOPS[1]}

# --- The game: its window has the focus and the whole keyboard.
"$E2E_DIR/grab_keyboard" 500 300 400 300 >"$E2E_DIR/game.out" 2>&1 &
game_pid=$!
e2e_pids+=("$game_pid")
grabbed() { grep -q '^grabbed$' "$E2E_DIR/game.out"; }
e2e_wait 10 grabbed || e2e_fail "the game could not grab the keyboard: $(cat "$E2E_DIR/game.out")"
game=$(xdotool search --onlyvisible --name '^game$' | head -n 1)
xdotool windowmove "$game" 500 300
e2e_focus "$game"
focus_on_game() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$game" ]]; }
e2e_wait 5 focus_on_game || e2e_fail "the game's window did not take the focus"
stacking() { xprop -root _NET_CLIENT_LIST_STACKING; }
stacked=$(stacking)
e2e_pass "the game (window $game) has the focus and an active grab of the keyboard"
expect_unmoved() {
    focus_on_game || e2e_fail "$1 moved the focus to window $(xdotool getactivewindow)"
    [[ "$(stacking)" == "$stacked" ]] || e2e_fail "$1 changed the stacking: $(stacking), was $stacked"
}
game_got() { (($(grep -c "^press $1\$" "$E2E_DIR/game.out") >= $2)); }

# --- A row's key with the match not started: no box, one line, a cue each press.
e2e_record_start 2.5 "$E2E_DIR/refused"
xdotool key ctrl+alt+1
sleep 0.6
xdotool key ctrl+alt+1
e2e_record_wait
e2e_shot 03-refused
e2e_expect_colour "Ctrl+Alt+1, match not started: row 1 (Red) stays idle" 8 $(countdown "$red") "$idle"
e2e_expect_colour "row 1 did not start" 0 $(countdown "$red") "$active"
no_box || e2e_fail "a row key with the match not started opened a box"
e2e_pass "no box opened"
((n = $(refusals), n == 1)) || e2e_fail "$n refusal lines on standard error, not one: $(cat "$E2E_LOG")"
grep -qF 'Tavik: hotkeys: Ctrl+Alt+1 (Row1) timed nothing: the match is not started.' "$E2E_LOG" ||
    e2e_fail "the refusal line does not name the key and the match: $(cat "$E2E_LOG")"
e2e_pass "one line on standard error for two refused presses"
((n = $(refusal_cues), n == 2)) || e2e_fail "$n refusal cues played, not two: $(cat "$E2E_LOG")"
heard=$(python3 - "$E2E_DIR/refused" "$E2E_HERE" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
import cue_sound
samples, stamps = cue_sound.load(sys.argv[1])
print(" ".join(name for _, _, name in cue_sound.heard(samples, stamps)))
EOF
)
[[ "$heard" == "refused refused" ]] || e2e_fail "heard \"$heard\", not the refusal cue twice"
e2e_pass "the refusal cue is heard for each press (by its pitch)"
game_got 0x31 2 || e2e_fail "the game did not get Ctrl+Alt+1: $(cat "$E2E_DIR/game.out")"
expect_unmoved "the refused row key"
e2e_pass "the game got the keys; focus and stacking stay"

# --- The clock's key and a row's key under the grab, each once.
xdotool key F9
clock_runs 04-clock-runs || e2e_fail "F9 under the game's grab did not start the clock; see $E2E_SHOT"
e2e_expect_colour "the clock runs in its colour" 8 "${CLOCK[@]}" "$white"
e2e_expect_colour "and not in the paused one, as a second press of F9 would leave it" 0 "${STATUS[@]}" "$black"
e2e_pass "F9 under the game's grab starts the match clock, once"
xdotool key ctrl+alt+1
sleep 1.2
e2e_shot 05-row-runs
e2e_expect_colour "Ctrl+Alt+1 under the game's grab started row 1 (Red)" 8 $(countdown "$red") "$active"
game_got 0xffc6 1 || e2e_fail "the game did not get F9: $(cat "$E2E_DIR/game.out")"
((n = $(refusals), n == 1)) || e2e_fail "a key of the running match was refused: $(cat "$E2E_LOG")"
expect_unmoved "F9 and Ctrl+Alt+1"

# --- A key held down is one press: row 2 is held through the game's repeat, starts on the up.
xdotool keydown ctrl+alt+2
sleep 1.5
e2e_shot 06-key-down
e2e_expect_colour "Ctrl+Alt+2 held down for 1.5 s: row 2 (Mega) has not started" 0 $(countdown "$mega") "$active"
xdotool keyup ctrl+alt+2
sleep 0.5
e2e_shot 07-key-up
e2e_expect_colour "Ctrl+Alt+2 up: row 2 (Mega) starts" 8 $(countdown "$mega") "$active"
game_got 0x32 5 || e2e_fail "the game did not get the repeat of Ctrl+Alt+2: $(cat "$E2E_DIR/game.out")"
e2e_pass "the game got the keyboard's repeat; Tavik one press"

# --- Pause and resume: one toggle a press.
xdotool key F9
sleep 0.4
e2e_shot 08-paused
e2e_expect_colour "F9 again pauses the match" 8 "${STATUS[@]}" "$black"
! e2e_changes 1.2 09-paused "${CLOCK[@]}" || e2e_fail "the clock still runs; see $E2E_SHOT"
e2e_pass "the clock stands still"
expect_unmoved "pausing"

# --- A box opened by a click stays the click's; the clock's key works while it is open.
e2e_click 700 $((mega + 180))
e2e_wait 10 find_box 'Cannot time items now !' || e2e_fail "a click on a row of the paused match opened no box"
e2e_pass "a click on a row of the paused match shows \"Cannot time items now !\""
xdotool windowmove "$box" 500 650
sleep 0.3
xdotool key F9
clock_runs 10-resumed-under-box || e2e_fail "F9 with the click's box open did not resume the clock; see $E2E_SHOT"
find_box 'Cannot time items now !' || e2e_fail "the box went away"
e2e_pass "with that box open, F9 resumes the match"

# The game ends and gives the keyboard back, so Return reaches the box.
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
e2e_focus "$box"
xdotool key Return
e2e_wait 10 no_box || e2e_fail "the box did not close"
((n = $(refusals), n == 1)) || e2e_fail "$n refusal lines in the run, not one: $(cat "$E2E_LOG")"
e2e_pass "the refusal was said once in the whole run"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_finish
