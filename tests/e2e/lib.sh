# Shared by the end-to-end scripts: an X server with an optional window manager, a program
# folder with its own settings file, the running Tavik, and checks on screenshots.
# Sourced; the caller sets E2E_NAME and calls e2e_start BUILD_DIR first.

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_ROOT=$(cd "$E2E_HERE/../.." && pwd)
e2e_passed=0
e2e_skipped=0
e2e_pids=()
tavik_pid=
tavik_win=

# E2E_SCALE=F runs Tavik with QT_SCALE_FACTOR=F (1 by default): every place and size the checks
# look at is then F times as many device pixels. Kept in hundredths for shell arithmetic.
E2E_SCALE=${E2E_SCALE:-1}
e2e_scale100=$(awk -v s="$E2E_SCALE" 'BEGIN { if (s + 0 <= 0) exit 1; printf "%d", s * 100 + 0.5 }') || {
    echo "E2E_SCALE must be a positive number, not '$E2E_SCALE'" >&2
    exit 1
}

e2e_fail() {
    echo "FAIL [$E2E_NAME]: $*" >&2
    if [[ -n "${E2E_LOG:-}" && -s "$E2E_LOG" ]]; then
        echo "--- Tavik's output:" >&2
        tail -n 20 "$E2E_LOG" >&2
    fi
    exit 1
}
e2e_pass() {
    e2e_passed=$((e2e_passed + 1))
    echo "ok   $*"
}
e2e_skip() {
    e2e_skipped=$((e2e_skipped + 1))
    echo "skip $*"
}
e2e_note() { echo "     $*"; }

# Polls a command every 0.1 s until it succeeds; false after the given seconds.
e2e_wait() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

e2e_cleanup() {
    if [[ -n "$tavik_pid" ]] && kill -0 "$tavik_pid" 2>/dev/null; then
        kill "$tavik_pid" 2>/dev/null || true
    fi
    local pid
    for pid in "${e2e_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${e2e_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [[ -n "${E2E_DIR:-}" && -d "$E2E_DIR" ]]; then
        rm -rf "$E2E_DIR"
    fi
}

# Fails unless every tool named is installed.
e2e_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/setup.sh --test installs it)"
    done
}

# Starts Xvfb and a window manager (e2e_start_display), and lays out a program folder with
# Tavik and the sample maps (e2e_program_folder).
e2e_start() {
    e2e_start_display
    e2e_program_folder "$1"
}

# Lays out the program folder E2E_PROGRAM in E2E_DIR with the Tavik of the build folder, its
# sound module and the sample maps; E2E_SHOTS is where the screenshots go.
e2e_program_folder() {
    local build=$1
    [[ -n "$build" ]] || e2e_fail "usage: $0 BUILD_DIR"
    build=$(cd "$build" 2>/dev/null && pwd) || e2e_fail "no build folder $1"
    [[ -x "$build/Tavik" ]] || e2e_fail "no executable $build/Tavik: build the program first"
    E2E_PROGRAM="$E2E_DIR/program"
    E2E_SHOTS=${E2E_SHOTS:-$build/e2e-shots}
    E2E_SHOTS="$E2E_SHOTS/$E2E_NAME"
    ((e2e_scale100 == 100)) || E2E_SHOTS="$E2E_SHOTS-scale$E2E_SCALE"
    rm -rf "$E2E_SHOTS"
    mkdir -p "$E2E_PROGRAM" "$E2E_SHOTS"
    cp "$build/Tavik" "$build"/tavik-sound.* "$E2E_PROGRAM/"
    cp "$E2E_ROOT"/maps/*.txt "$E2E_PROGRAM/"
}

# Sets E2E_PRELOAD to what LD_PRELOAD takes so that no library is unloaded before the leak
# check of a sanitized build runs (keep_libraries_loaded.c says why); the sanitizer's runtime
# stays first, as it must be. Empty for a build without the leak check.
e2e_keep_libraries_loaded() {
    E2E_PRELOAD=
    local runtime
    runtime=$(ldd "$E2E_PROGRAM/Tavik" | awk '/lib(a|l)san\.so/ { print $3; exit }')
    [[ -n "$runtime" ]] || return 0
    e2e_need cc
    cc -shared -fPIC -o "$E2E_DIR/keep_libraries_loaded.so" "$E2E_HERE/keep_libraries_loaded.c" ||
        e2e_fail "could not build keep_libraries_loaded.so"
    E2E_PRELOAD="$runtime:$E2E_DIR/keep_libraries_loaded.so"
}

# Makes the test's temporary folder E2E_DIR, starts Xvfb (e2e_start_xvfb) and openbox when it
# is installed (E2E_WM=none runs without one).
e2e_start_display() {
    e2e_need Xvfb xdotool xprop import convert python3
    e2e_run_folder
    e2e_start_xvfb

    E2E_WM=${E2E_WM:-openbox}
    if [[ "$E2E_WM" == openbox ]] && command -v openbox >/dev/null; then
        openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
        e2e_pids+=($!)
        e2e_wait 10 e2e_wm_running || e2e_fail "openbox did not start"
        e2e_note "display $DISPLAY with openbox"
    else
        E2E_WM=none
        e2e_note "display $DISPLAY without a window manager"
    fi
    ((e2e_scale100 == 100)) || e2e_note "QT_SCALE_FACTOR=$E2E_SCALE"
}

# Makes the run's temporary folder E2E_DIR, removed at the exit, with a runtime folder of its own.
e2e_run_folder() {
    trap e2e_cleanup EXIT
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavik-e2e.XXXXXX")
    E2E_LOG="$E2E_DIR/tavik.log"
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Starts an Xvfb of 1280 x 1024 on the first free display (or on E2E_DISPLAY) and exports
# DISPLAY once it answers. It runs with -noreset: otherwise the server resets when the check
# that it is up disconnects, and a window manager connecting at that moment is refused.
e2e_start_xvfb() {
    local display xvfb
    if [[ -n "${E2E_DISPLAY:-}" ]]; then
        display=$E2E_DISPLAY
        Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$E2E_DIR/xvfb.log" 2>&1 &
        xvfb=$!
        e2e_pids+=("$xvfb")
    else
        # Xvfb takes the first display it can lock and says which, so a run beside another
        # (or beside any other X server starting at that moment) never shares its display.
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$E2E_DIR/display" \
            >"$E2E_DIR/xvfb.log" 2>&1 &
        xvfb=$!
        e2e_pids+=("$xvfb")
        e2e_wait 10 test -s "$E2E_DIR/display" ||
            e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
        display=$(tr -d '[:space:]' <"$E2E_DIR/display")
    fi
    export DISPLAY=":$display"
    e2e_wait 10 xdotool getdisplaygeometry >/dev/null 2>&1 ||
        e2e_fail "Xvfb did not start on $DISPLAY: $(cat "$E2E_DIR/xvfb.log")"
    # Another run may have taken the display in the meantime: then ours has ended.
    kill -0 "$xvfb" 2>/dev/null ||
        e2e_fail "Xvfb could not take $DISPLAY: $(cat "$E2E_DIR/xvfb.log")"
}

e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_has_wm() { [[ "$E2E_WM" != none ]]; }

# Gives a window the focus as a window manager gives it; without one, straight to the window.
e2e_focus() {
    if e2e_has_wm; then
        xdotool windowactivate --sync "$1"
    else
        xdotool windowfocus --sync "$1"
    fi
}

# A free port of the loopback address, for a server a check starts.
e2e_free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The window that has the keyboard focus.
e2e_focused_window() {
    if e2e_has_wm; then
        xdotool getactivewindow 2>/dev/null
    else
        xdotool getwindowfocus 2>/dev/null
    fi
}

# The game: another program's window (xmessage) takes the focus and keeps it; its window id
# is left in $game. e2e_focus_on_game tells whether it still has the focus.
e2e_start_game() {
    xmessage -geometry +600+400 "The game has the focus" >/dev/null 2>&1 &
    e2e_pids+=($!)
    e2e_wait 10 e2e_game_up || e2e_fail "no xmessage window"
    e2e_focus "$game"
    e2e_wait 5 e2e_focus_on_game || e2e_fail "the xmessage window did not take the focus"
    e2e_pass "xmessage (window $game) has the focus"
}
e2e_game_up() {
    game=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1)
    [[ -n "$game" ]]
}
e2e_focus_on_game() { [[ "$(e2e_focused_window)" == "$game" ]]; }

# Writes the settings file beside the program: readable values for every key, colours that
# are easy to tell apart on a screenshot. Arguments KEY=VALUE replace a key's value.
e2e_settings() {
    local lines=(
        '[Form]' 'PosX=1500' 'PosY=1500' 'OnTop=False'
        '[Options]' 'ListColor=True' 'LastSeconds=5' 'LastFlash=12' 'ActiveTimerBold=True'
        'IdleTimerBold=False' 'ActiveItemBold=True' 'IdleItemBold=False' 'CategoryBold=True'
        'MapName3D=True' 'MatchTimerReverse=True' 'ShowItemsTimers=False' 'MatchDuration=20:00'
        '[Colors]' 'FormColor=2366488' 'ListColor1=2892318' 'ListColor2=3944234'
        'IdleTimerColor=8421504' 'ActiveTimerColor=65280' 'IdleItemColor=12632256'
        'ActiveItemColor=16777215' 'LastSecondsTimerColor=255' 'CategoryColor=33023'
        'MapNameColor=65535' 'MatchTimerColor=16777215' 'LastMinuteMatchTimerColor=16711935'
        '[Stats]' 'Launched=41' 'TimedItems=0'
    )
    local change i
    for change in "$@"; do
        for i in "${!lines[@]}"; do
            [[ "${lines[$i]%%=*}" == "${change%%=*}" ]] && lines[$i]=$change
        done
    done
    printf '%s\r\n' "${lines[@]}" >"$E2E_PROGRAM/Tavik.ini"
}

# The value of a key in the settings file, names matched in any letter case as Tavik does.
# E2E_INI names another settings file.
e2e_ini() {
    tr -d '\r' <"${E2E_INI:-$E2E_PROGRAM/Tavik.ini}" | awk -v s="$1" -v k="$2" '
        /^\[/ { section = tolower($0) == "[" tolower(s) "]"; next }
        section && tolower(substr($0, 1, index($0, "=") - 1)) == tolower(k) {
            print substr($0, index($0, "=") + 1); exit }'
}

# A setting as a colour "R G B" (red in the lowest byte).
e2e_colour() {
    local n
    n=$(e2e_ini Colors "$1")
    [[ -n "$n" ]] || n=0
    echo "$((n & 255)) $(((n >> 8) & 255)) $(((n >> 16) & 255))"
}

e2e_launch() {
    (cd "$E2E_PROGRAM" && QT_SCALE_FACTOR=$E2E_SCALE exec ./Tavik) >"$E2E_LOG" 2>&1 &
    tavik_pid=$!
    e2e_wait 30 e2e_find_window || e2e_fail "no window named Tavik within 30 s"
}

e2e_find_window() {
    kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended at start-up"
    tavik_win=$(xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | head -n 1)
    [[ -n "$tavik_win" ]]
}

# Sets WIN_X WIN_Y WIN_W WIN_H from the window's place on the screen.
e2e_geometry() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$tavik_win")"
    WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT
}

# Whether the window is WIDTH x HEIGHT pixels at scale 1 (WIN_W x WIN_H are device pixels).
e2e_size_is() {
    e2e_geometry
    [[ "$WIN_W" == "$(e2e_dev "$1")" && "$WIN_H" == "$(e2e_dev "$2")" ]]
}

# Pixels at scale 1 to device pixels, rounded as Qt scales a window's place and size.
e2e_dev() { echo $((($1 * e2e_scale100 * 2 + 100) / 200)); }
# Twips to device pixels: the place of something drawn inside the window.
px() { echo $((($1 * e2e_scale100 * 2 + 1500) / 3000)); }

# A rectangle of the window given in twips (LEFT TOP WIDTH HEIGHT) as screen pixels "X,Y,W,H".
e2e_screen_rect() {
    e2e_geometry
    echo "$((WIN_X + $(px "$1"))),$((WIN_Y + $(px "$2"))),$(px "$3"),$(px "$4")"
}
# The same rectangle as ImageMagick's crop geometry "WxH+X+Y".
e2e_crop() {
    local x y w h
    IFS=, read -r x y w h <<<"$(e2e_screen_rect "$@")"
    echo "${w}x$h+$x+$y"
}

# Mouse actions at a point of the window given in twips.
e2e_at() {
    e2e_geometry
    xdotool mousemove --sync $((WIN_X + $(px "$1"))) $((WIN_Y + $(px "$2")))
}
e2e_click() {
    e2e_at "$1" "$2"
    xdotool click "${3:-1}"
}

e2e_shot() {
    E2E_SHOT="$E2E_SHOTS/$1.png"
    import -window root "$E2E_SHOT" || e2e_fail "no screenshot"
}

# The number of pixels of a colour (each channel within TOL, 40 by default) in a rectangle of
# the window given in twips, on the last screenshot. Text is antialiased: its stems carry the
# exact colour, its edges blend into the background.
e2e_count() {
    local left=$1 top=$2 width=$3 height=$4 r=$5 g=$6 b=$7 tol=${8:-40}
    convert "$E2E_SHOT" -crop "$(e2e_crop "$left" "$top" "$width" "$height")" +repage -depth 8 txt:- |
        e2e_rgb_lines |
        awk -v r="$r" -v g="$g" -v b="$b" -v t="$tol" '
            function d(x, y) { return x > y ? x - y : y - x }
            d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
            END { print n + 0 }'
}

# ImageMagick's text pixels ("x,y: (r,g,b)  #RRGGBB  name") as "r g b" lines.
e2e_rgb_lines() { sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'; }

# Checks that a rectangle shows (at least MIN pixels of) or lacks a colour.
e2e_expect_colour() {
    local what=$1 min=$2 left=$3 top=$4 width=$5 height=$6 colour=$7
    local n rgb
    n=$(e2e_count "$left" "$top" "$width" "$height" $colour)
    read -r -a rgb <<<"$colour"
    rgb="rgb(${rgb[0]},${rgb[1]},${rgb[2]})${rgb[3]:+ ±${rgb[3]}}"
    if ((min > 0 ? n >= min : n == 0)); then
        e2e_pass "$what ($n pixels of $rgb)"
    else
        e2e_fail "$what: $n pixels of $rgb (wanted $( ((min > 0)) && echo "at least $min" || echo none)); see $E2E_SHOT"
    fi
}

# A digest of what a rectangle of the window (twips) shows on the last screenshot, to tell
# whether a text changed between two screenshots.
e2e_hash() {
    convert "$E2E_SHOT" -crop "$(e2e_crop "$1" "$2" "$3" "$4")" rgb:- | md5sum | cut -d' ' -f1
}

# Whether a rectangle of the window (twips) changes within the given seconds: two screenshots,
# NAME-a and NAME-b, that far apart.
e2e_changes() {
    local seconds=$1 name=$2
    shift 2
    e2e_shot "$name-a"
    local before
    before=$(e2e_hash "$@")
    sleep "$seconds"
    e2e_shot "$name-b"
    [[ "$before" != "$(e2e_hash "$@")" ]]
}

# The colour of one pixel of the window (twips), as "R G B".
e2e_pixel() {
    local x y
    IFS=, read -r x y _ _ <<<"$(e2e_screen_rect "$1" "$2" 0 0)"
    convert "$E2E_SHOT" -crop "1x1+$x+$y" -depth 8 txt:- | e2e_rgb_lines
}

# Asks the window to close as a window manager's close button does, so that Tavik runs its
# closing steps and writes its settings. xdotool's windowclose destroys the window instead and
# a kill would skip the closing steps, so: wmctrl when installed, else the close request sent
# by close_window.py.
e2e_close() {
    if command -v wmctrl >/dev/null; then
        wmctrl -i -c "$tavik_win"
    else
        python3 "$E2E_HERE/close_window.py" "$tavik_win"
    fi
}

# Waits up to SECONDS (15) for Tavik (or for the process PID) to end by itself; its exit
# status must be 0. WHAT names what ended it in the messages (a close request without it).
e2e_wait_exit() {
    local seconds=${1:-15} pid=${2:-$tavik_pid} what=${3:-} status=0
    if ! e2e_wait "$seconds" e2e_ended "$pid"; then
        [[ -z "$what" ]] || e2e_fail "$what: Tavik still runs $seconds s later"
        e2e_fail "Tavik still runs $seconds s after the close request"
    fi
    wait "$pid" || status=$?
    if [[ "$pid" == "$tavik_pid" ]]; then
        tavik_pid=
    fi
    ((status == 0)) || e2e_fail "${what:+$what: }Tavik ended with status $status"
}
e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits up to LIMIT_MS milliseconds for the process PID to end by itself, polling every 50 ms,
# so a quick end is seen as quick; its exit status must be 0. Sets E2E_EXIT_MS to the time it
# took. WHAT names what ended it in the messages.
e2e_wait_exit_ms() {
    local limit_ms=$1 pid=$2 what=$3 status=0 start=${EPOCHREALTIME/./}
    E2E_EXIT_MS=0
    while ! e2e_ended "$pid"; do
        E2E_EXIT_MS=$(((${EPOCHREALTIME/./} - start) / 1000))
        ((E2E_EXIT_MS <= limit_ms)) || e2e_fail "$what: Tavik still runs $limit_ms ms later"
        sleep 0.05
    done
    E2E_EXIT_MS=$(((${EPOCHREALTIME/./} - start) / 1000))
    wait "$pid" || status=$?
    if [[ "$pid" == "$tavik_pid" ]]; then
        tavik_pid=
    fi
    ((status == 0)) || e2e_fail "$what: Tavik ended with status $status"
}

# Whether the running Tavik (tavik_pid) shows a window titled exactly TITLE; sets E2E_FOUND
# to it.
e2e_window_up() {
    local pattern
    pattern=$(printf '%s' "$1" | sed 's/[][\\.*^$?+(){}|]/\\&/g')
    E2E_FOUND=$(xdotool search --all --onlyvisible --pid "$tavik_pid" --name "^$pattern\$" \
        2>/dev/null | head -n 1)
    [[ -n "$E2E_FOUND" ]]
}

# Waits up to 10 s for a setting: a start is counted in the file after the first paint, and a
# save's sync can be slow on a disk that a build has just filled.
e2e_ini_is() { [[ "$(e2e_ini "$1" "$2")" == "$3" ]]; }
e2e_expect_ini() {
    local section=$1 key=$2 want=$3
    e2e_wait 10 e2e_ini_is "$section" "$key" "$want" ||
        e2e_fail "settings file: [$section] $key is '$(e2e_ini "$section" "$key")', not '$want'"
    e2e_pass "settings file: [$section] $key=$want"
}

# Row tops (twips) of a map file, one a line, and the final NextTop on the last line, by the
# board's spacing: a header takes 400, a row 350, starting at 600.
e2e_map_layout() {
    tr '\r' '\n' <"$1" | awk 'BEGIN { top = 600 }
        $0 == "" || /^#/ { next }
        /^:/ { top += 400; next }
        { print top; top += 350 }
        END { print top }'
}

# Places of the window's controls, in twips as the window is laid out.
STATUS=(0 405 1315 255)
CLOCK=(1320 400 495 255)
MAPNAME=(0 0 1695 255)
countdown() { echo 1300 $(($1 + 50)) 480 255; }

# Chooses a file as the coach does, up to the Return that opens it: the menu button ">"
# (1680, 40, 220 x 220 twips), its first entry "Load Map", the file name typed into Qt's file
# dialog. Without the dialog it fails with the message given (or one about the menu), after a
# screenshot.
e2e_choose_file() {
    local name=$1 no_dialog=${2:-}
    e2e_click 1790 150
    sleep 0.5
    xdotool key Down Return
    e2e_wait 10 e2e_dialog_up || {
        e2e_shot no-dialog
        [[ -z "$no_dialog" ]] || e2e_fail "$no_dialog"
        e2e_fail "the menu's \"Load Map\" opened no \"Load Map\" dialog; see $E2E_SHOT"
    }
    e2e_focus "$e2e_dialog"
    sleep 0.3
    xdotool type --delay 20 "$name"
}

# Loads a map file of the program folder (or of FOLDER, where the file dialog then opens) as
# the coach does, through e2e_choose_file. Waits for the window to take the map's height; sets
# ROW_TOPS to the rows' tops (twips).
e2e_load_map() {
    local name=$1 folder=${2:-$E2E_PROGRAM}
    e2e_choose_file "$name"
    xdotool key Return

    mapfile -t ROW_TOPS < <(e2e_map_layout "$folder/$name")
    local next_top=${ROW_TOPS[-1]}
    unset 'ROW_TOPS[-1]'
    local height size
    height=$((((next_top + 500) * 2 + 15) / 30))
    size="$(e2e_dev 137)x$(e2e_dev "$height")"
    e2e_wait 10 e2e_size_is 137 "$height" ||
        e2e_fail "after loading $name the window is ${WIN_W}x${WIN_H}, not $size ((NextTop $next_top + 500) / 15 = $height, at scale $E2E_SCALE)"
    e2e_pass "$name loaded through the menu and the file dialog: the window grew to $size (${#ROW_TOPS[@]} rows, NextTop $next_top)"
}
e2e_dialog_up() {
    e2e_dialog=$(xdotool search --onlyvisible --name '^Load Map$' 2>/dev/null | head -n 1)
    [[ -n "$e2e_dialog" ]]
}

# Opens "Options ...", the menu's third entry; false unless its dialog shows within 10 s.
e2e_open_options() {
    e2e_click 1790 150
    sleep 0.5
    xdotool key Down Down Return
    e2e_wait 10 e2e_options_up
}
e2e_options_up() { xdotool search --onlyvisible --name '^Tavik Options$' >/dev/null 2>&1; }

# A left press and release at a point (twips), with a pause between them.
e2e_press_release() {
    e2e_at "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

# Presses on the window's background (1950, 500 twips), drags by 90,60 pixels in six steps and
# releases.
e2e_drag_background() {
    e2e_at 1950 500
    xdotool mousedown 1
    sleep 0.1
    for _ in 1 2 3 4 5 6; do
        xdotool mousemove_relative --sync 15 10
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

e2e_finish() {
    local seconds=$SECONDS
    echo "$E2E_NAME: $e2e_passed passed, 0 failed, $e2e_skipped skipped (${seconds} s; screenshots in $E2E_SHOTS)"
}
