#!/usr/bin/env bash
# Tavik on a Wayland desktop, with weston as the compositor:
#  1. weston's headless backend with XWayland, QT_QPA_PLATFORM not set: Tavik chooses the X
#     display; its window maps there at PosX/PosY, the compositor shows it at that place, and
#     a close request ends it with its settings written;
#  2. the same compositor with the user's QT_QPA_PLATFORM=wayland: Tavik runs as a Wayland
#     client, with no X window;
#  3. Wayland alone with a pointer (weston nested in an Xvfb, whose pointer xdotool drives, as
#     the headless backend has no input device): dragging the background moves the window
#     through the compositor, a double click on the map name still opens "Load Map", and
#     "Exit" keeps the stored place, which a Wayland window cannot learn.
# Screenshots of the compositor's output go to $E2E_SHOTS/wayland. Takes about 15 s.
#
# usage: tests/e2e/wayland.sh BUILD_DIR
set -euo pipefail
E2E_NAME=wayland
# Tavik runs unscaled here: QT_SCALE_FACTOR is not passed on.
E2E_SCALE=1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_need weston Xwayland weston-screenshooter Xvfb xdotool xwininfo xprop convert python3
qt_plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' -print -quit)")
[[ -e "$qt_plugins/libqwayland-generic.so" ]] ||
    e2e_fail "Qt's Wayland plugin is missing (scripts/setup.sh --test installs qt6-wayland)"
e2e_run_folder
e2e_program_folder "${1:-}"
# The Wayland client loads graphics drivers that it may unload before the leak check runs.
e2e_keep_libraries_loaded
# Nothing of the calling session may leak in: each step names its own displays.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY WAYLAND_SOCKET DISPLAY QT_SCALE_FACTOR
# As a Wayland desktop session sets it; Qt then prefers its Wayland plugin.
export XDG_SESSION_TYPE=wayland
e2e_settings
form=$(e2e_colour FormColor)

# Starts weston with the given backend options; sets WESTON_LOG and, with XWayland, XWAYLAND
# to the X display weston listens on.
start_weston() { # SOCKET LOG OPTIONS...
    local socket=$1 log=$2
    shift 2
    weston --socket="$socket" --no-config --idle-time=0 --debug --log="$log" "$@" \
        >"$log.out" 2>&1 &
    e2e_pids+=($!)
    WESTON_LOG=$log
    e2e_wait 10 test -S "$XDG_RUNTIME_DIR/$socket" ||
        e2e_fail "weston did not start: $(tail -n 5 "$log" "$log.out")"
}
xwayland_display() {
    XWAYLAND=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WESTON_LOG" | tail -n 1)
    [[ -n "$XWAYLAND" ]]
}

launch() { # LOG VARIABLE=VALUE...
    local log=$1
    shift
    (cd "$E2E_PROGRAM" && exec env ${E2E_PRELOAD:+LD_PRELOAD="$E2E_PRELOAD"} "$@" ./Tavik) >"$log" 2>&1 &
    tavik_pid=$!
    E2E_LOG=$log
}
stop_tavik() {
    kill "$tavik_pid" 2>/dev/null || true
    wait "$tavik_pid" 2>/dev/null || true
    tavik_pid=
}

# The compositor's own picture of its output (weston --debug lets a client take it).
compositor_shot() { # WAYLAND_SOCKET_NAME NAME
    local before
    before=$(ls "$E2E_SHOTS")
    (cd "$E2E_SHOTS" && WAYLAND_DISPLAY=$1 timeout 10 weston-screenshooter >/dev/null 2>&1) ||
        e2e_fail "weston-screenshooter took no screenshot"
    local taken
    taken=$(comm -13 <(echo "$before") <(ls "$E2E_SHOTS") | grep '^wayland-screenshot' | head -n 1)
    [[ -n "$taken" ]] || e2e_fail "weston-screenshooter wrote no file"
    E2E_SHOT="$E2E_SHOTS/$2.png"
    mv "$E2E_SHOTS/$taken" "$E2E_SHOT"
}
# Pixels of a colour "R G B" within a rectangle (device pixels) of the last screenshot.
count_in() { # X Y W H R G B
    convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- | e2e_rgb_lines |
        awk -v r="$5" -v g="$6" -v b="$7" '$1 == r && $2 == g && $3 == b { n++ } END { print n + 0 }'
}
# The bounding box "W H X Y" of the pixels of a colour on the last screenshot (each channel
# within one step: weston's X11 output may round a channel by one).
box_of() { # R G B
    convert "$E2E_SHOT" -alpha off -fuzz 0.5% -fill black +opaque "rgb($1,$2,$3)" -fill white \
        -opaque "rgb($1,$2,$3)" -format '%@\n' info: | tr 'x+' '  '
}

# --- 1. Wayland and XWayland, no QT_QPA_PLATFORM: the X display.
start_weston tavik-e2e "$E2E_DIR/weston.log" --backend=headless-backend.so --use-pixman \
    --xwayland --width=1280 --height=1024
e2e_wait 10 xwayland_display || e2e_fail "weston's XWayland does not listen: $(tail -n 5 "$WESTON_LOG")"
e2e_note "weston (headless) on $XDG_RUNTIME_DIR/tavik-e2e, XWayland on $XWAYLAND"
launch "$E2E_DIR/tavik-x.log" WAYLAND_DISPLAY=tavik-e2e DISPLAY="$XWAYLAND"

on_x() {
    kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended at start-up"
    tavik_win=$(DISPLAY=$XWAYLAND xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | head -n 1)
    [[ -n "$tavik_win" ]]
}
e2e_wait 30 on_x || e2e_fail "no Tavik window mapped on XWayland's display $XWAYLAND within 30 s"
pid=$(DISPLAY=$XWAYLAND xprop -id "$tavik_win" _NET_WM_PID | sed 's/.*= //')
[[ "$pid" == "$tavik_pid" ]] || e2e_fail "the Tavik window on $XWAYLAND belongs to process $pid, not $tavik_pid"
e2e_pass "Tavik chose the X display: its window $tavik_win is mapped on XWayland ($XWAYLAND)"
geometry() {
    local info
    info=$(DISPLAY=$XWAYLAND xwininfo -id "$tavik_win")
    WIN_X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    WIN_Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIN_W=$(sed -n 's/.*Width: *//p' <<<"$info")
    WIN_H=$(sed -n 's/.*Height: *//p' <<<"$info")
    [[ "$WIN_W x $WIN_H at $WIN_X,$WIN_Y" == "137 x 47 at 100,100" ]]
}
e2e_wait 5 geometry ||
    e2e_fail "on XWayland the window is $WIN_W x $WIN_H at $WIN_X,$WIN_Y, not 137 x 47 at 100,100 (PosX=1500 PosY=1500)"
e2e_pass "on XWayland the window is 137 x 47 at 100,100 (PosX=1500 PosY=1500)"
sleep 0.5
compositor_shot tavik-e2e 01-xwayland
# The window's own background colour fills its place in the compositor's output.
n=$(count_in 100 100 137 47 $form)
((n > 137 * 47 / 2)) || e2e_fail "the compositor does not show the window at 100,100: $n pixels of FormColor there; see $E2E_SHOT"
e2e_pass "the compositor shows the window at 100,100 ($n pixels of FormColor)"
if DISPLAY=$XWAYLAND xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_ABOVE; then
    e2e_note "this compositor's X window manager keeps windows above others"
else
    e2e_note "this compositor's X window manager has no _NET_WM_STATE_ABOVE: always-on-top is not shown here"
fi
DISPLAY=$XWAYLAND python3 "$E2E_HERE/close_window.py" "$tavik_win"
e2e_wait_exit 15
e2e_pass "a close request on XWayland ends Tavik with status 0"
gone() {
    compositor_shot tavik-e2e 01-xwayland-closed
    (($(count_in 100 100 137 47 $form) == 0))
}
e2e_wait 5 gone || e2e_fail "the closed window still shows in the compositor; see $E2E_SHOT"
e2e_pass "the closed window is gone from the compositor's output"
e2e_expect_ini Form PosX 1500
e2e_expect_ini Stats Launched 42

# --- 2. The user's QT_QPA_PLATFORM=wayland wins.
launch "$E2E_DIR/tavik-wayland.log" WAYLAND_DISPLAY=tavik-e2e DISPLAY="$XWAYLAND" \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
# Qt's Wayland client names its window, is configured by the compositor and hands it a picture.
wayland_mapped() {
    kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended at start-up on Wayland"
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Tavik")' "$E2E_LOG" &&
        grep -q 'xdg_toplevel@[0-9]*\.configure(' "$E2E_LOG" &&
        grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_LOG"
}
e2e_wait 30 wayland_mapped || e2e_fail "with QT_QPA_PLATFORM=wayland no Tavik surface was shown within 30 s"
e2e_pass "with QT_QPA_PLATFORM=wayland Tavik runs as a Wayland client (xdg_toplevel \"Tavik\" configured and drawn)"
if DISPLAY=$XWAYLAND xdotool search --name '^Tavik$' >/dev/null 2>&1; then
    e2e_fail "with QT_QPA_PLATFORM=wayland Tavik still made a window on $XWAYLAND"
fi
e2e_pass "with QT_QPA_PLATFORM=wayland there is no Tavik window on XWayland"
sleep 0.5
compositor_shot tavik-e2e 02-wayland
read -r w h x y < <(box_of $form)
[[ "$w $h" == "137 47" ]] || e2e_fail "the compositor shows no 137 x 47 Tavik window (FormColor box ${w}x$h); see $E2E_SHOT"
e2e_pass "the compositor shows the Wayland window, 137 x 47 at $x,$y where it chose (PosX/PosY cannot be kept)"
stop_tavik

# --- 3. Wayland alone, driven by a pointer: weston nested in an Xvfb.
e2e_start_xvfb
# The pointer enters weston's window from outside, so weston follows it from the first move.
xdotool mousemove --sync 1270 1010
start_weston tavik-e2e-nested "$E2E_DIR/weston-nested.log" --backend=x11-backend.so \
    --use-pixman --width=1000 --height=800
launch "$E2E_DIR/tavik-nested.log" WAYLAND_DISPLAY=tavik-e2e-nested QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client
e2e_wait 30 wayland_mapped || e2e_fail "Tavik did not show on the nested weston"
sleep 0.5
e2e_shot 03-nested
read -r w h x y < <(box_of $form)
[[ "$w $h" == "137 47" ]] || e2e_fail "no 137 x 47 Tavik window on the nested weston (FormColor box ${w}x$h); see $E2E_SHOT"
for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((1270 - (1270 - x - 130) * step / 5)) $((1010 - (1010 - y - 33) * step / 5))
    sleep 0.05
done
entered() { grep -q 'wl_pointer@[0-9]*\.enter(' "$E2E_LOG"; }
e2e_wait 5 entered || e2e_fail "the pointer never entered Tavik's surface"

# Press on the background (1950, 500 twips) and drag by (-240, -160).
xdotool mousedown 1
sleep 0.2
for step in $(seq 8); do
    xdotool mousemove_relative --sync -- -30 -20
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
e2e_shot 04-dragged
grep -q 'xdg_toplevel@[0-9]*\.move(' "$E2E_LOG" ||
    e2e_fail "the drag did not ask the compositor to move the window (no xdg_toplevel.move)"
read -r w2 h2 x2 y2 < <(box_of $form)
[[ "$w2 $h2 $x2 $y2" == "137 47 $((x - 240)) $((y - 160))" ]] ||
    e2e_fail "after a drag by -240,-160 from $x,$y the window is ${w2}x$h2 at $x2,$y2; see $E2E_SHOT"
e2e_pass "on Wayland a drag of the background moves the window through the compositor ($x,$y to $x2,$y2)"

# A double click on the map name (about 800, 120 twips) still loads a map.
xdotool mousemove --sync $((x2 + 53)) $((y2 + 8))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
load_map_shown() { grep -q 'xdg_toplevel@[0-9]*\.set_title("Load Map")' "$E2E_LOG"; }
e2e_wait 10 load_map_shown || e2e_fail "on Wayland a double click on the map name opened no \"Load Map\" dialog"
sleep 0.5
e2e_shot 05-load-map
e2e_pass "on Wayland a double click on the map name opens \"Load Map\""
xdotool key Escape
sleep 0.5

# "Exit" from the menu (">", 1790, 150 twips): the window never learnt its place from the
# compositor, so the stored one is kept for the next start on X.
xdotool mousemove --sync $((x2 + 119)) $((y2 + 10)) click 1
sleep 0.5
xdotool key Down Down Down Down Down Return
e2e_wait_exit 15
e2e_pass "on Wayland \"Exit\" ends Tavik with status 0"
e2e_expect_ini Form PosX 1500
e2e_expect_ini Form PosY 1500
e2e_finish
