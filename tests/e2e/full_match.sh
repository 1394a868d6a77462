#!/usr/bin/env bash
# A whole match played on the real Tavik window under Xvfb, from outside with xdotool, with
# the match two minutes long: a sample map loaded through the file dialog, the match started,
# three items timed, one held with the mouse button down and resumed, the match paused and
# resumed; then a short map with a 3-second item, whose countdown turns to the last-seconds
# colour, reaches zero and flashes; the clock tuned near its end with the tuning panel, its
# last-minute colour, the end of the match; closing, and the settings file afterwards. Every
# step is checked on screenshot pixels. Takes about 40 s.
#
# usage: tests/e2e/full_match.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=full_match
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The tuning panel (1200, 630 twips) and its buttons, placed inside it.
MIN_MINUS=(1350 927)
SEC_MINUS=(1650 927)
TUNE_OK=(1500 1177)
TUNE=(1200 630 660 735)

e2e_start "${1:-}"
e2e_settings MatchDuration=02:00
e2e_launch
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"

white=$(e2e_colour MatchTimerColor)
active=$(e2e_colour ActiveTimerColor)
idle=$(e2e_colour IdleTimerColor)
last=$(e2e_colour LastSecondsTimerColor)
last_minute=$(e2e_colour LastMinuteMatchTimerColor)
black="0 0 0 10" # PausedMatchTimerColor: never stored, black at every start

expect_runs() {
    local what=$1 name=$2
    shift 2
    e2e_changes 1.2 "$name" "$@" || e2e_fail "$what does not change in 1.2 s; see $E2E_SHOT"
    e2e_pass "$what runs"
}
expect_still() {
    local what=$1 name=$2
    shift 2
    ! e2e_changes 1.2 "$name" "$@" || e2e_fail "$what still changes; see $E2E_SHOT"
    e2e_pass "$what stands still"
}

# --- A sample map: three items, a hold, a pause.
e2e_load_map q3dm17.txt
ra=${ROW_TOPS[0]} mega=${ROW_TOPS[1]} rail=${ROW_TOPS[2]} rocket=${ROW_TOPS[3]}
e2e_shot 01-loaded
e2e_expect_colour "the clock shows the match length before the start" 8 "${CLOCK[@]}" "$white"

e2e_press_release 657 532
sleep 0.2
for top in "$ra" "$mega" "$rail"; do
    e2e_click 700 $((top + 180))
    sleep 0.2
done
sleep 1.3
e2e_shot 02-three-items
e2e_expect_colour "RA (25 s) counts in ActiveTimerColor" 8 $(countdown "$ra") "$active"
e2e_expect_colour "Mega (35 s) counts in ActiveTimerColor" 8 $(countdown "$mega") "$active"
e2e_expect_colour "Rail (5 s) is in its last seconds: LastSecondsTimerColor" 8 $(countdown "$rail") "$last"
e2e_expect_colour "Rocket was not started: IdleTimerColor" 8 $(countdown "$rocket") "$idle"
e2e_expect_colour "Rocket shows no active colour" 0 $(countdown "$rocket") "$active"

# Holding: the left button stays down on Mega's row.
e2e_at 700 $((mega + 180))
xdotool mousedown 1
sleep 0.2
expect_still "Mega's countdown while the button is held" 03-held $(countdown "$mega")
xdotool mouseup 1
expect_runs "Mega's countdown after the release" 04-released $(countdown "$mega")

# Pause on the clock itself, then resume.
e2e_press_release 1567 527
sleep 0.3
e2e_shot 05-paused
e2e_expect_colour "the paused clock is in the paused colour" 8 "${CLOCK[@]}" "$black"
e2e_expect_colour "the paused clock has no MatchTimerColor" 0 "${CLOCK[@]}" "$white"
e2e_expect_colour "\"Paused\" shows in the paused colour" 8 "${STATUS[@]}" "$black"
expect_still "the clock and RA's countdown while paused" 06-paused 1300 400 750 $((ra + 305 - 400))
e2e_press_release 1567 527
sleep 0.3
e2e_shot 07-resumed
e2e_expect_colour "the resumed clock is in MatchTimerColor" 8 "${CLOCK[@]}" "$white"
e2e_expect_colour "the status is empty again" 0 "${STATUS[@]}" "$white"
expect_runs "RA's countdown after the resume" 08-resumed $(countdown "$ra")

# --- A short map written here: a 3-second item that respawns and flashes.
printf '%s\r\n' '#Short items for the end-to-end match' ':Quick' 'ICO_RA Fast : 3' \
    'ICO_YA Slow : 30' >"$E2E_PROGRAM/e2e-short.txt"
e2e_load_map e2e-short.txt
fast=${ROW_TOPS[0]}
e2e_press_release 657 532
sleep 0.2
e2e_click 700 $((fast + 180))
started=$SECONDS
sleep 1.4
e2e_shot 09-fast-last-seconds
e2e_expect_colour "the 3-second item is at once in LastSecondsTimerColor" 8 $(countdown "$fast") "$last"

# At zero the countdown flashes: "00:00" shown and hidden in turn, every 333 ms, for 12 turns;
# then the row is idle, its "00:00" grey. A hidden countdown shows neither colour. The shots
# are taken first, as fast as the machine allows, and read afterwards: reading them in the loop
# made it slow enough on a busy machine to see the same phase of the flash each time. A
# random pause between shots keeps their rhythm off the flash's own.
sleep 1.8
flash_end_us=$((${EPOCHREALTIME/./} + 3200000))
shots=0
while ((shots < 40 && ${EPOCHREALTIME/./} < flash_end_us)); do
    shots=$((shots + 1))
    e2e_shot "10-flash-$(printf '%02d' "$shots")"
    sleep "0.0$((RANDOM % 8))"
done
shown=0 hidden=0 turns=0 previous=
for i in $(seq -f '%02g' 1 "$shots"); do
    E2E_SHOT="$E2E_SHOTS/10-flash-$i.png"
    red=$(e2e_count $(countdown "$fast") $last)
    grey=$(e2e_count $(countdown "$fast") $idle)
    state=other
    if ((red >= 8)); then
        state=shown shown=$((shown + 1))
    elif ((red == 0 && grey == 0)); then
        state=hidden hidden=$((hidden + 1))
    fi
    if [[ -n "$previous" && "$state" != other && "$previous" != other && "$state" != "$previous" ]]; then
        turns=$((turns + 1))
    fi
    previous=$state
done
((shown > 0 && hidden > 0 && turns >= 2)) ||
    e2e_fail "the respawned item does not flash: shown in $shown, hidden in $hidden of $shots screenshots, $turns turns ($E2E_SHOTS/10-flash-*)"
e2e_pass "the respawned item flashes (shown in $shown, hidden in $hidden of $shots screenshots, $turns turns)"
sleep 2.5
e2e_shot 11-fast-idle
e2e_expect_colour "after its flash the item is idle again: IdleTimerColor" 8 $(countdown "$fast") "$idle"

# --- Tuning near the end: right click on the clock, "Tune timer ...", the minus buttons.
e2e_click 1567 527 3
sleep 0.5
xdotool key Down Return
sleep 0.5
e2e_shot 12-tune-panel
e2e_expect_colour "\"Tune timer ...\" shows the tuning panel's buttons" 200 "${TUNE[@]}" "239 239 239 16"
e2e_click "${MIN_MINUS[@]}"
sleep 0.2
# From about 01:48 (the second match runs since ~12 s): one minute less gives about 00:48,
# then 36 seconds less, while the clock goes on, about 00:10.
e2e_at "${SEC_MINUS[@]}"
xdotool click --repeat 36 --delay 40 1
sleep 0.2
e2e_click "${TUNE_OK[@]}"
sleep 1.2
e2e_shot 13-last-minute
e2e_expect_colour "the tuned clock shows the last-minute colour" 8 "${CLOCK[@]}" "$last_minute"
e2e_expect_colour "the match still goes (empty status)" 0 "${STATUS[@]}" "$white"
e2e_expect_colour "the tuning panel is hidden after OK" 0 "${TUNE[@]}" "239 239 239 16"

ended() {
    e2e_shot 14-end
    (($(e2e_count "${STATUS[@]}" $white) >= 8))
}
e2e_wait 20 ended || e2e_fail "no \"Match Ended\" within 20 s; see $E2E_SHOT"
e2e_pass "the match ends: \"Match Ended\" shows in the status ($((SECONDS - started)) s after the short map's start)"
expect_still "the clock after the end" 15-ended "${CLOCK[@]}"

# --- Closing: through the window manager's own close key when there is one.
if e2e_has_wm; then
    xdotool windowactivate --sync "$tavik_win"
    xdotool key alt+F4
    e2e_wait_exit 15
    e2e_pass "alt+F4 through the window manager closes Tavik with status 0"
else
    e2e_skip "no window manager: closing with alt+F4"
    e2e_close
    e2e_wait_exit 15
    e2e_pass "the close request ends Tavik with status 0"
fi
timed() { tr -d '\r' <"$E2E_PROGRAM/Tavik.ini" | grep -qix 'timeditems=4'; }
timed || e2e_fail "settings file: not timeditems=4 (three items, then one): $(tr -d '\r' <"$E2E_PROGRAM/Tavik.ini" | grep -i timeditems)"
e2e_pass "settings file: timeditems=4 (the hold and the resume count no start)"
e2e_expect_ini Options MatchDuration 02:00
e2e_expect_ini Form PosX 1500
e2e_expect_ini Form PosY 1500
e2e_expect_ini Stats Launched 42
e2e_finish
