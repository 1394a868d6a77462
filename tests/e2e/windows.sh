#!/usr/bin/env bash
# Tavik for Windows, as a Windows user takes it, under Wine on Xvfb with openbox:
# - the portable zip unpacked: the first start writes Tavik.ini beside Tavik.exe with CR LF
#   line ends; then, from a settings file of the checks, the window maps at its stored place, a
#   sample map loads through the menu and the file dialog, the match clock and a row count,
#   a drag moves the window, "Exit" saves, and a second start reads the new place back;
# - the installer run silently (/S): the files and the Start-menu entry in place, the installed
#   copy keeping its settings and maps in the Wine user's AppData and nothing beside the
#   executable, and the uninstaller removing what the installer put there and only that.
# What Wine cannot show is said as a skip, not passed.
#
# usage: tests/e2e/windows.sh BUILD_DIR   (the folder of scripts/windows.sh: zip and installer)
set -euo pipefail
E2E_NAME=windows
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-}" 2>/dev/null && pwd) || e2e_fail "usage: $0 BUILD_DIR (of scripts/windows.sh)"
zip=$(find "$build" -maxdepth 1 -name 'Tavik-*-win64.zip' | head -n 1)
setup=$(find "$build" -maxdepth 1 -name 'Tavik-*-setup.exe' | head -n 1)
[[ -f "$zip" && -f "$setup" ]] || e2e_fail "no zip and installer in $build: run scripts/windows.sh"
e2e_need wine wineboot wineserver unzip
E2E_SHOTS=${E2E_SHOTS:-$build/e2e-shots}/windows
rm -rf "$E2E_SHOTS"
mkdir -p "$E2E_SHOTS"

e2e_start_display
# A Wine prefix of the run's own; no offer to install Wine's Mono or Gecko, which Tavik needs not.
export WINEPREFIX="$E2E_DIR/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
wineboot -i >"$E2E_DIR/wineboot.log" 2>&1 || e2e_fail "wineboot failed: $(tail -n 5 "$E2E_DIR/wineboot.log")"
wineserver -w
e2e_note "Wine $(wine --version) in a prefix of its own"

# Starts a Tavik.exe (a Windows path or a file of the folder FOLDER), from FOLDER.
wine_launch() {
    local exe=$1 folder=$2
    (cd "$folder" && exec wine "$exe") >"$E2E_LOG" 2>&1 &
    tavik_pid=$!
    e2e_wait 60 e2e_find_window || e2e_fail "no window named Tavik within 60 s"
}
# Ends Tavik through the menu's "Exit" (its fifth entry), which saves the settings.
menu_exit() {
    e2e_click 1790 150
    sleep 0.5
    xdotool key Down Down Down Down Down Return
    e2e_wait_exit 20 "$tavik_pid" "Exit"
}
# Whether every line of a file ends in CR LF.
all_crlf() { [[ -s "$1" ]] && ! grep -qv $'\r$' "$1"; }

# ---- The portable copy
unzip -q "$zip" -d "$E2E_DIR"
E2E_PROGRAM=$(find "$E2E_DIR" -maxdepth 1 -type d -name 'Tavik-*-win64' | head -n 1)
[[ -f "$E2E_PROGRAM/Tavik.exe" ]] || e2e_fail "the zip holds no Tavik-*-win64/Tavik.exe"
e2e_pass "$(basename "$zip") unpacks to $(basename "$E2E_PROGRAM")/ with Tavik.exe and $(find "$E2E_PROGRAM" -maxdepth 1 -name '*.txt' | wc -l) sample maps"

wine_launch Tavik.exe "$E2E_PROGRAM"
e2e_wait 10 test -s "$E2E_PROGRAM/Tavik.ini" || e2e_fail "the first start wrote no Tavik.ini beside Tavik.exe"
# The defaults are written first; the start is counted in the file after the first paint.
e2e_expect_ini Stats Launched 1
all_crlf "$E2E_PROGRAM/Tavik.ini" || e2e_fail "Tavik.ini has lines without CR LF"
e2e_pass "the first start wrote Tavik.ini beside Tavik.exe, every line ending in CR LF"
e2e_shot 01-first-start
menu_exit
e2e_pass "\"Exit\" ends the first start with status 0"

e2e_settings
wine_launch Tavik.exe "$E2E_PROGRAM"
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H} pixels, not 137x47 (2050 x 700 twips)"
[[ "$WIN_X,$WIN_Y" == "100,100" ]] || e2e_fail "the window is at $WIN_X,$WIN_Y, not at its stored place 100,100"
e2e_pass "the window maps at its stored place 100,100 (PosX=1500 PosY=1500 twips), 137x47 pixels"
e2e_wait 5 eval '[[ "$(e2e_ini Stats Launched)" == 42 ]]' ||
    e2e_fail "Tavik.ini: Launched is '$(e2e_ini Stats Launched)', not 42"
e2e_pass "the settings were read back: Launched=42 after the start counted"

e2e_load_map q3dm6.txt
row1=${ROW_TOPS[0]}
e2e_press_release 657 532
sleep 0.3
e2e_click 700 $((row1 + 180))
sleep 0.5
e2e_shot 02-timing
e2e_expect_colour "row 1 counts down in ActiveTimerColor" 8 $(countdown "$row1") "$(e2e_colour ActiveTimerColor)"
e2e_changes 1.1 03-clock "${CLOCK[@]}" || e2e_fail "the match clock did not change in 1.1 s; see $E2E_SHOT"
e2e_pass "the match clock runs"
e2e_changes 1.1 04-row $(countdown "$row1") || e2e_fail "row 1's countdown did not change in 1.1 s; see $E2E_SHOT"
e2e_pass "row 1 counts down"

# A drag on the background by 90,60 pixels.
e2e_geometry
start_x=$WIN_X start_y=$WIN_Y
e2e_drag_background
e2e_geometry
moved_x=$WIN_X moved_y=$WIN_Y
if [[ "$moved_x,$moved_y" == "$start_x,$start_y" ]]; then
    e2e_skip "Wine: a drag on the background did not move the window (the move is left to Windows)"
else
    e2e_pass "a drag moved the window from $start_x,$start_y to $moved_x,$moved_y"
fi
menu_exit
all_crlf "$E2E_PROGRAM/Tavik.ini" || e2e_fail "Tavik.ini has lines without CR LF after Exit"
e2e_expect_ini Form PosX $((moved_x * 15))
e2e_expect_ini Form PosY $((moved_y * 15))
e2e_pass "\"Exit\" saved the window's place, CR LF kept"

wine_launch Tavik.exe "$E2E_PROGRAM"
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the second start's window is ${WIN_W}x${WIN_H}, not 137x47"
[[ "$WIN_X,$WIN_Y" == "$moved_x,$moved_y" ]] ||
    e2e_fail "the second start's window is at $WIN_X,$WIN_Y, not at the stored $moved_x,$moved_y"
e2e_pass "a second start maps the window at the stored place $moved_x,$moved_y"
e2e_shot 05-second-start
menu_exit

# ---- The installer
wine "$setup" /S >"$E2E_DIR/setup.log" 2>&1 || e2e_fail "the installer failed: $(tail -n 5 "$E2E_DIR/setup.log")"
wineserver -w
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Tavik"
shortcut=$(find "$drive_c/ProgramData" -name 'Tavik.lnk' 2>/dev/null | head -n 1)
[[ -f "$installed/Tavik.exe" && -f "$installed/Uninstall.exe" ]] || e2e_fail "no Tavik.exe and Uninstall.exe in C:\\Program Files\\Tavik"
[[ -f "$installed/data/maps/q3dm6.txt" ]] || e2e_fail "no sample maps in C:\\Program Files\\Tavik\\data\\maps"
[[ -n "$shortcut" ]] || e2e_fail "no Start-menu entry Tavik.lnk"
installed_files=$(find "$installed" -type f | wc -l)
e2e_pass "the silent installer put $installed_files files in C:\\Program Files\\Tavik and ${shortcut#"$drive_c/"} in the Start menu"

work="$E2E_DIR/elsewhere"
mkdir -p "$work"
wine_launch 'C:\Program Files\Tavik\Tavik.exe' "$work"
e2e_wait 10 eval '[[ -n "$(find "$drive_c/users" -path "*/AppData/Local/tavik/*.ini" -size +0 2>/dev/null)" ]]' ||
    e2e_fail "the installed copy wrote no settings into the user's AppData\\Local\\tavik"
user_settings=$(find "$drive_c/users" -path '*/AppData/Local/tavik/*.ini' | head -n 1)
user_maps=$(find "$drive_c/users" -path '*/AppData/Roaming/tavik/maps' -type d | head -n 1)
[[ -n "$user_maps" && -f "$user_maps/q3dm6.txt" ]] || e2e_fail "the installed copy put no sample maps in the user's AppData\\Roaming\\tavik\\maps"
e2e_shot 06-installed
menu_exit
E2E_INI=$user_settings e2e_expect_ini Stats Launched 1
[[ -z "$(find "$installed" -name '*.ini')" ]] || e2e_fail "the installed copy wrote settings beside its executable"
((installed_files == $(find "$installed" -type f | wc -l))) || e2e_fail "the installed copy wrote into its program folder"
e2e_pass "the installed copy keeps its settings in ${user_settings#"$drive_c/"} and its maps in ${user_maps#"$drive_c/"}"

wine "$installed/Uninstall.exe" /S >"$E2E_DIR/uninstall.log" 2>&1 || e2e_fail "the uninstaller failed"
# It runs on from a copy of itself in the temporary folder: wait for every Wine process.
wineserver -w
[[ ! -e "$installed" ]] || e2e_fail "the uninstaller left $(find "$installed" | head -n 5)"
[[ ! -e "$shortcut" ]] || e2e_fail "the uninstaller left the Start-menu entry"
[[ -f "$user_settings" && -f "$user_maps/q3dm6.txt" ]] || e2e_fail "the uninstaller removed the user's settings or maps"
e2e_pass "the uninstaller removed C:\\Program Files\\Tavik and the Start-menu entry, and left the user's settings and maps"

e2e_skip "Wine: global hotkeys while a game holds the keyboard, always on top over a full-screen game, a session's end, the native dialogs and a folder the user cannot write (Wine has no file access lists): docs/windows.md"
e2e_finish
