#!/usr/bin/env bash
# Global hotkeys on the real Tavik window under Xvfb with openbox, through changes of the
# keyboard map: Ctrl+Alt+F1, which the X server keeps for switching to a text console, is
# named at start-up and not taken; after `setxkbmap de` (Y and Z change places) Ctrl+Alt+Z
# starts its row from the key that gives Z now; a key held down through a change holds its row
# until that same key comes up; an `xmodmap` that takes Q off the keyboard is reported on
# standard error in the start-up words (the match runs, so no box opens: the mark beside the
# map name shows it), and one that puts it back gives Ctrl+Alt+Q back. xdotool types each key
# through the keyboard map of the moment. Checked on screenshot pixels. Takes about 15 s.
#
# usage: tests/e2e/hotkeys_keymap.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=hotkeys_keymap
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
e2e_need setxkbmap xmodmap

# The keys of a US keyboard: Z on keycode 52, Y on 29, Q on 24; F1 gives XF86Switch_VT_1 with
# Ctrl+Alt.
setxkbmap us || e2e_fail "setxkbmap us failed"
# The keycode whose first symbol is SYM in the map of the moment.
keycode_of() {
    local map
    map=$(xmodmap -pke)
    awk -v sym="$1" '$4 == sym { print $2; exit }' <<<"$map"
}
z_us=$(keycode_of z)
[[ -n "$z_us" && -n "$(keycode_of q)" ]] || e2e_fail "the US keyboard map has no z or no q"
[[ "$(xmodmap -pke)" =~ XF86Switch_VT_1([[:space:]]|$) ]] || e2e_fail "the keyboard map has no XF86Switch_VT_1"

e2e_settings
printf '%s\r\n' '[Hotkeys]' 'Row1=Ctrl+Alt+Z' 'Row2=Ctrl+Alt+Q' 'Row3=Ctrl+Alt+F1' 'MatchClock=F9' \
    >>"$E2E_PROGRAM/Tavik.ini"
printf '%s\r\n' '#Three items for the keyboard map check' ':Items' 'ICO_RA Red : 45' \
    'ICO_MH Mega : 40' 'ICO_RL Rocket : 30' >"$E2E_PROGRAM/e2e-keymap.txt"

reports() { grep -c 'Tavik: hotkeys:' "$E2E_LOG" || true; }
find_box() {
    box=$(xdotool search --onlyvisible --name '^Hotkeys$' 2>/dev/null | head -n 1)
    [[ -n "$box" ]]
}
# Presses KEY until the countdown of the row at TOP shows the active colour, for up to 5 s:
# Tavik takes its keys again once it has read the change, a moment after the command that made
# it. A press on a row counting already changes nothing. False when the row never starts.
press_until_active() {
    local key=$1 top=$2 name=$3 tries
    for tries in 1 2 3 4 5 6 7 8 9 10; do
        xdotool key "$key"
        sleep 0.5
        e2e_shot "$name"
        (($(e2e_count $(countdown "$top") $active) >= 8)) && return 0
    done
    return 1
}
close_box() {
    e2e_focus "$box"
    xdotool key Return
    e2e_wait 10 eval '! find_box' || e2e_fail "the \"Hotkeys\" box did not close"
}

# --- Start-up: Ctrl+Alt+F1 is named, the other keys are taken.
(cd "$E2E_PROGRAM" && exec ./Tavik) >"$E2E_LOG" 2>&1 &
tavik_pid=$!
e2e_wait 30 find_box || e2e_fail "no \"Hotkeys\" message box within 30 s: $(cat "$E2E_LOG")"
grep -qF '"Row3=Ctrl+Alt+F1": the system keeps Ctrl+Alt+F1 for switching to a text console; it never reaches Tavik.' "$E2E_LOG" ||
    e2e_fail "standard error does not name Ctrl+Alt+F1: $(cat "$E2E_LOG")"
(($(reports) == 1)) || e2e_fail "$(reports) problems reported at start-up, not one: $(cat "$E2E_LOG")"
e2e_pass "Ctrl+Alt+F1 is named at start-up, in a \"Hotkeys\" box and on standard error"
close_box
e2e_wait 30 e2e_find_window || e2e_fail "no window named Tavik after the report"

e2e_load_map e2e-keymap.txt
red=${ROW_TOPS[0]} mega=${ROW_TOPS[1]}
active=$(e2e_colour ActiveTimerColor)
idle=$(e2e_colour IdleTimerColor)

xdotool key F9
e2e_changes 1.2 01-clock-runs "${CLOCK[@]}" || e2e_fail "F9 did not start the match clock; see $E2E_SHOT"
e2e_pass "F9 starts the match clock"

# --- A German layout: Z is where Y was. The key that gives Z now starts row 1.
setxkbmap de || e2e_fail "setxkbmap de failed"
z_de=$(keycode_of z)
[[ -n "$z_de" && "$z_de" != "$z_us" ]] || e2e_fail "setxkbmap de did not move Z (keycode $z_de)"
press_until_active ctrl+alt+z "$red" 02-z-moved ||
    e2e_fail "Ctrl+Alt+Z on its German place (keycode $z_de) did not start row 1 (Red); see $E2E_SHOT"
e2e_pass "Ctrl+Alt+Z on its German place (keycode $z_de) starts row 1 (Red)"
e2e_expect_colour "row 2 (Mega) is idle" 8 $(countdown "$mega") "$idle"

# --- Held through a change: the row stands until the same key comes up, wherever Z is then.
xdotool keydown ctrl+alt+z
sleep 0.3
setxkbmap us || e2e_fail "setxkbmap us failed"
sleep 0.5
! e2e_changes 1.2 03-held $(countdown "$red") ||
    e2e_fail "row 1 counts while Ctrl+Alt+Z is held down through the change; see $E2E_SHOT"
e2e_pass "Ctrl+Alt+Z held down through a change of the map holds row 1"
xdotool keyup "$z_de"
xdotool keyup alt ctrl
e2e_changes 1.2 04-let-go $(countdown "$red") ||
    e2e_fail "row 1 stays held after its key came up; see $E2E_SHOT"
e2e_pass "the key coming up (keycode $z_de, no longer Z) lets row 1 count again"

# --- Q taken off the keyboard: named as at start-up; put back, its key works again.
q_keycode=$(keycode_of q)
xmodmap -e "keycode $q_keycode = a A" || e2e_fail "xmodmap could not change keycode $q_keycode"
said() { grep -qF '"Row2=Ctrl+Alt+Q": this keyboard has no key for Ctrl+Alt+Q.' "$E2E_LOG"; }
e2e_wait 10 said || e2e_fail "no word of Ctrl+Alt+Q after Q left the keyboard: $(cat "$E2E_LOG")"
(($(reports) == 2)) || e2e_fail "$(reports) problems reported, not two: $(cat "$E2E_LOG")"
# The match runs: the problem goes to the mark beside the map name, and no box opens over
# the game.
if e2e_wait 2 find_box; then
    e2e_shot 05-box-in-match
    e2e_fail "a \"Hotkeys\" box opened during the match; see $E2E_SHOT"
fi
e2e_pass "Q off the keyboard: \"Row2=Ctrl+Alt+Q\" is named in the start-up words, and no box opens during the match"
e2e_shot 05-mark
e2e_expect_colour "the mark beside the map name" 4 60 0 180 255 "192 0 0 60"

xmodmap -e "keycode $q_keycode = q Q" || e2e_fail "xmodmap could not put Q back"
press_until_active ctrl+alt+q "$mega" 06-q-back ||
    e2e_fail "Q back on the keyboard, Ctrl+Alt+Q did not start row 2 (Mega); see $E2E_SHOT"
e2e_pass "Q back on the keyboard: Ctrl+Alt+Q starts row 2 (Mega)"
(($(reports) == 2)) || e2e_fail "$(reports) problems reported in the run, not two: $(cat "$E2E_LOG")"
e2e_pass "each problem was reported once in the whole run"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_finish
