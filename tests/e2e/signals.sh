#!/usr/bin/env bash
# Termination signals and two copies on the real Tavik under Xvfb: SIGTERM, SIGINT and SIGHUP
# end Tavik as a close of its window does (the settings file afterwards holds the window's
# place and the timed items), also with any box or dialog of Tavik open, at start-up too; two
# copies started in one folder add up their starts and their timed items when both are ended
# at the same moment. Takes about 30 s.
#
# usage: tests/e2e/signals.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=signals
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Starts a copy of Tavik in the program folder with the arguments after NAME and HOW; sets
# tavik_pid to it. With HOW "default-sigint" SIGINT reaches it as it would from a terminal's
# Ctrl+C: a shell script's background job otherwise starts with SIGINT ignored, and Tavik keeps
# an ignored signal so.
start_copy() {
    local name=$1 how=${2:-}
    local args=("${@:3}")
    E2E_LOG="$E2E_DIR/tavik-$name.log"
    if [[ "$how" == default-sigint ]]; then
        (cd "$E2E_PROGRAM" && exec python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv("./Tavik", ["./Tavik"] + sys.argv[1:])' "${args[@]}") >"$E2E_LOG" 2>&1 &
    else
        (cd "$E2E_PROGRAM" && exec ./Tavik "${args[@]}") >"$E2E_LOG" 2>&1 &
    fi
    tavik_pid=$!
    e2e_pids+=("$tavik_pid")
}
# The same, then waits for its window and sets tavik_win to it.
launch_copy() {
    start_copy "$@"
    e2e_wait 30 copy_window || e2e_fail "copy $1: no window of its own within 30 s"
    e2e_wait 10 e2e_size_is 137 47 || e2e_fail "copy $1: the window is ${WIN_W}x${WIN_H}, not 137x47"
}
copy_window() {
    kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended at start-up"
    tavik_win=$(xdotool search --all --onlyvisible --pid "$tavik_pid" --name '^Tavik$' 2>/dev/null | head -n 1)
    [[ -n "$tavik_win" ]]
}

# Moves the window to a place on the screen (pixels) and waits until it is there.
move_to() {
    xdotool windowmove "$tavik_win" "$1" "$2"
    at() {
        e2e_geometry
        [[ "$WIN_X,$WIN_Y" == "$1,$2" ]]
    }
    e2e_wait 5 at "$1" "$2" || e2e_fail "the window stays at $WIN_X,$WIN_Y, not $1,$2"
    # The X server has moved it; Tavik learns of it from the event that follows.
    sleep 0.3
}

# Starts the match and times the first N items of the loaded map.
time_items() {
    e2e_press_release 657 532
    sleep 0.2
    local i
    for ((i = 0; i < $1; i++)); do
        e2e_click 700 $((ROW_TOPS[i] + 180))
        sleep 0.2
    done
}

keys_once() {
    local key n
    for key in posx posy ontop launched timeditems matchduration; do
        n=$(tr -d '\r' <"$E2E_PROGRAM/Tavik.ini" | grep -ic "^$key=")
        ((n == 1)) || e2e_fail "settings file: $n lines for the key $key"
    done
    e2e_pass "settings file: every key once"
}

e2e_start "${1:-}"

# --- SIGTERM (kill, a logout) after a map, three timed items and a move.
e2e_settings TimedItems=10
launch_copy term
e2e_expect_ini Stats Launched 42
e2e_load_map q3dm17.txt
time_items 3
move_to 300 200
e2e_shot 01-before-sigterm
kill -TERM "$tavik_pid"
e2e_wait_exit 15 "$tavik_pid" "SIGTERM"
e2e_pass "SIGTERM ends Tavik with status 0"
e2e_expect_ini Stats TimedItems 13
e2e_expect_ini Form PosX 4500
e2e_expect_ini Form PosY 3000
e2e_expect_ini Stats Launched 42
keys_once

# --- SIGINT (Ctrl+C) and SIGHUP (the terminal closed): the move is saved, nothing counted twice.
launched=42
for signal in INT HUP; do
    how=
    [[ $signal == INT ]] && how=default-sigint
    launch_copy "$signal" "$how"
    launched=$((launched + 1))
    move_to $((100 + launched)) 150
    kill -"$signal" "$tavik_pid"
    e2e_wait_exit 15 "$tavik_pid" "SIG$signal"
    e2e_pass "SIG$signal ends Tavik with status 0"
    e2e_expect_ini Form PosX $(((100 + launched) * 15))
    e2e_expect_ini Stats Launched "$launched"
    e2e_expect_ini Stats TimedItems 13
done

# --- SIGTERM with a box or dialog of Tavik open, during the run and at start-up: the box goes
# with the program at once and what a close writes is written. A second is what the coach may
# wait; the check allows 3 s for a loaded machine and says how long it took.
term_with_open() {
    local what=$1 shot=$2
    e2e_shot "$shot"
    kill -TERM "$tavik_pid"
    e2e_wait_exit_ms 3000 "$tavik_pid" "SIGTERM with $what open"
    e2e_pass "SIGTERM with $what open ends Tavik with status 0 in $E2E_EXIT_MS ms (wanted: within 1 s; fails after 3 s)"
}
wait_window() {
    e2e_wait 10 e2e_window_up "$1" || {
        e2e_shot "no-window"
        e2e_fail "no window \"$1\" is shown; see $E2E_SHOT"
    }
}
# Opens the entry of the main menu N places down ("Load Map" is 1, "About Tavik" 4).
open_menu_entry() {
    local keys=() i
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    e2e_click 1790 150
    sleep 0.5
    xdotool key "${keys[@]}" Return
}
# Clicks a point of a dialog given in twips of its client area.
click_in() {
    xdotool mousemove --sync --window "$1" "$(px "$2")" "$(px "$3")" click 1
}
printf 'Quad : ten\r\n' >"$E2E_PROGRAM/refused.txt"
shadow="64 0 0 10"

# The options dialog, with a change made in it and not kept: the close writes the settings as
# they were stored, as "Cancel" leaves them, not the dialog's change.
launch_copy options
move_to 210 150
e2e_shot 02-options-closed
e2e_expect_colour "the map name casts its shadow" 8 "${MAPNAME[@]}" "$shadow"
e2e_open_options || e2e_fail "no options dialog"
wait_window 'Tavik Options'
# "Map name with shadow": No.
click_in "$E2E_FOUND" 5955 1087
sleep 0.3
e2e_shot 02-options-changed
e2e_expect_colour "\"No\" for the shadow takes it away at once" 0 "${MAPNAME[@]}" "$shadow"
term_with_open "the options dialog" 02-options-open
e2e_expect_ini Form PosX 3150
e2e_expect_ini Stats Launched 45
e2e_expect_ini Options MapName3D True
keys_once

# An option set's name being typed, over the options dialog: neither is kept.
launch_copy save-as
move_to 240 150
e2e_open_options || e2e_fail "no options dialog"
wait_window 'Tavik Options'
click_in "$E2E_FOUND" 3727 4617
wait_window '/writeconfig mykewlcfg'
xdotool type --delay 20 kept
term_with_open "the box for an option set's name" 03-set-name
e2e_expect_ini Form PosX 3600
e2e_expect_ini Stats Launched 46
[[ ! -e "$E2E_PROGRAM/kept.set" ]] || e2e_fail "the option set typed but not confirmed was saved"
e2e_pass "no option set saved"
keys_once

# The about box.
launch_copy about
move_to 250 150
open_menu_entry 4
wait_window 'About Tavik'
term_with_open "the about box" 04-about
e2e_expect_ini Form PosX 3750
e2e_expect_ini Stats Launched 47

# The "Load Map" file dialog.
launch_copy file-dialog
move_to 260 150
open_menu_entry 1
wait_window 'Load Map'
term_with_open "the \"Load Map\" dialog" 05-load-map
e2e_expect_ini Form PosX 3900
e2e_expect_ini Stats Launched 48

# The refusal of a row clicked while the match is not going.
launch_copy not-going
move_to 270 150
e2e_load_map q3dm17.txt
e2e_click 700 $((ROW_TOPS[0] + 180))
wait_window 'Cannot time items now !'
term_with_open "the \"Cannot time items now !\" box" 06-not-going
e2e_expect_ini Form PosX 4050
e2e_expect_ini Stats Launched 49
e2e_expect_ini Stats TimedItems 13

# The "WTF ?!" box of a refused map, after two items were timed.
launch_copy refused-map
move_to 280 150
e2e_load_map q3dm17.txt
time_items 2
e2e_choose_file refused.txt
xdotool key Return
wait_window 'WTF ?!'
term_with_open "the \"WTF ?!\" box of a refused map" 07-refused-map
e2e_expect_ini Form PosX 4200
e2e_expect_ini Stats Launched 50
e2e_expect_ini Stats TimedItems 15
keys_once

# The same box at start-up, for a map given on the command line: the main event loop has not
# started yet. The window is moved while the box is open; the close stores where it is.
start_copy refused-argument "" refused.txt
e2e_wait 30 e2e_window_up 'WTF ?!' || e2e_fail "no \"WTF ?!\" box for the refused map at start-up"
e2e_wait 10 copy_window || e2e_fail "no main window beside the \"WTF ?!\" box"
move_to 290 150
term_with_open "the \"WTF ?!\" box of a refused map given on the command line" 08-refused-argument
e2e_expect_ini Form PosX 4350
e2e_expect_ini Stats Launched 51
e2e_expect_ini Stats TimedItems 15

# A box of the settings read at start-up, before the window is even shown: the close writes the
# first-run default that the unreadable key took.
e2e_settings Launched=60 TimedItems=20 LastSeconds=soon
start_copy settings-box
e2e_wait 30 e2e_window_up 'WTF ?!' || e2e_fail "no \"WTF ?!\" box for the unreadable setting"
term_with_open "the \"WTF ?!\" box of an unreadable setting at start-up" 09-settings-box
e2e_expect_ini Options LastSeconds 5
e2e_expect_ini Stats Launched 61
e2e_expect_ini Stats TimedItems 20
keys_once

# --- Two copies in one folder, both ended at the same moment.
e2e_settings Launched=41 TimedItems=10
launch_copy first
first_pid=$tavik_pid first_win=$tavik_win
move_to 100 100
launch_copy second
second_pid=$tavik_pid second_win=$tavik_win
move_to 400 100
e2e_expect_ini Stats Launched 43

tavik_pid=$first_pid tavik_win=$first_win
e2e_load_map q3dm17.txt
time_items 2
tavik_pid=$second_pid tavik_win=$second_win
e2e_load_map q3dm17.txt
time_items 3
sleep 0.3
e2e_shot 03-two-copies
kill -TERM "$first_pid" "$second_pid"
e2e_wait_exit 15 "$first_pid" "SIGTERM to the first copy"
e2e_wait_exit 15 "$second_pid" "SIGTERM to the second copy"
e2e_pass "both copies end with status 0"
e2e_expect_ini Stats TimedItems 15
e2e_expect_ini Stats Launched 43
keys_once
posx=$(e2e_ini Form PosX)
[[ "$posx" == 1500 || "$posx" == 6000 ]] || e2e_fail "settings file: PosX=$posx is neither copy's place"
e2e_pass "settings file: PosX=$posx, the place of the copy that saved last"
[[ ! -e "$E2E_PROGRAM/Tavik.ini.lock" ]] || e2e_fail "the lock file stayed behind"
e2e_pass "no lock file stays behind"
e2e_finish
