#!/usr/bin/env bash
# Termination signals and two copies on the real Tavik under Xvfb: SIGTERM, SIGINT and SIGHUP
# end Tavik as a close of its window does (the settings file afterwards holds the window's
# place and the timed items), and two copies started in one folder add up their starts and
# their timed items when both are ended at the same moment. Takes about 15 s.
#
# usage: tests/e2e/signals.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=signals
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Starts a copy of Tavik in the program folder; sets tavik_pid and tavik_win to it. With
# "default-sigint" SIGINT reaches it as it would from a terminal's Ctrl+C: a shell script's
# background job otherwise starts with SIGINT ignored, and Tavik keeps an ignored signal so.
launch_copy() {
    local name=$1 how=${2:-}
    E2E_LOG="$E2E_DIR/tavik-$name.log"
    if [[ "$how" == default-sigint ]]; then
        (cd "$E2E_PROGRAM" && exec python3 -c 'import os, signal
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv("./Tavik", ["./Tavik"])') >"$E2E_LOG" 2>&1 &
    else
        (cd "$E2E_PROGRAM" && exec ./Tavik) >"$E2E_LOG" 2>&1 &
    fi
    tavik_pid=$!
    e2e_pids+=("$tavik_pid")
    e2e_wait 30 copy_window || e2e_fail "copy $name: no window of its own within 30 s"
    e2e_wait 10 e2e_size_is 137 47 || e2e_fail "copy $name: the window is ${WIN_W}x${WIN_H}, not 137x47"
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

# --- SIGTERM while the options dialog is open: the dialog goes with the program.
launch_copy options
move_to 210 150
e2e_open_options || e2e_fail "no options dialog"
e2e_shot 02-options-open
kill -TERM "$tavik_pid"
e2e_wait_exit 15 "$tavik_pid" "SIGTERM with the options dialog open"
e2e_pass "SIGTERM with the options dialog open ends Tavik with status 0"
e2e_expect_ini Form PosX 3150
e2e_expect_ini Stats Launched 45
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
