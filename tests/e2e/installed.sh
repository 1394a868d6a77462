#!/usr/bin/env bash
# Tavik as a coach gets it: the Debian package is checked (lintian, the desktop entry, the
# AppStream metadata, the icon at each size), installed, and run by an ordinary user under Xvfb:
# from the command line first (the window maps, a sample map loads from the user's maps folder
# through the real file dialog, two items counting give the picture the metadata's screenshot must
# match, the settings land in the user's configuration folder), then through its desktop entry
# with a map file (the settings are read again, the map loads at start). Then the package is
# removed, and nothing of it may be left outside the user's own folders.
#
# usage: tests/e2e/installed.sh PACKAGE.deb    (as root: it installs and removes the package)
# E2E_USER names the unprivileged user (tavik-e2e by default; made when missing).
set -euo pipefail
E2E_NAME=installed
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

deb=${1:-}
[[ -f "$deb" ]] || e2e_fail "usage: $0 PACKAGE.deb"
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
((EUID == 0)) || e2e_fail "run as root: the test installs and removes the package"
e2e_need dpkg lintian desktop-file-validate appstreamcli setpriv useradd identify compare

# --- The package's own checks.
lintian_out=$(lintian --pedantic --info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
if grep -q '^E:' <<<"$lintian_out"; then
    echo "$lintian_out" >&2
    e2e_fail "lintian reports errors on $(basename "$deb")"
fi
e2e_pass "lintian: no error on $(basename "$deb")"
while read -r line; do
    [[ -n "$line" ]] && e2e_note "lintian $line"
done <<<"$lintian_out"

user=${E2E_USER:-tavik-e2e}
if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    e2e_note "made the user $user"
fi

was_installed=false
if dpkg-query -W -f='${Status}' tavik 2>/dev/null | grep -q 'install ok installed'; then
    was_installed=true
fi
installed_cleanup() {
    if dpkg-query -W -f='${Status}' tavik 2>/dev/null | grep -q 'install ok installed'; then
        [[ "$was_installed" == true ]] || dpkg --purge tavik >/dev/null 2>&1 || true
    elif [[ "$was_installed" == true ]]; then
        # It was there before the test: the new package takes its place again.
        dpkg -i "$deb" >/dev/null 2>&1 || true
    fi
}

e2e_start_display
trap 'e2e_cleanup; installed_cleanup' EXIT
E2E_SHOTS=${E2E_SHOTS:-$(dirname "$deb")/e2e-shots}/$E2E_NAME
rm -rf "$E2E_SHOTS"
mkdir -p "$E2E_SHOTS"

# --- Install.
dpkg -i "$deb" >"$E2E_DIR/dpkg.log" 2>&1 || {
    cat "$E2E_DIR/dpkg.log" >&2
    e2e_fail "dpkg could not install $(basename "$deb")"
}
mapfile -t package_files < <(dpkg -L tavik)
[[ "$(command -v tavik)" == /usr/bin/tavik ]] || e2e_fail "no command tavik after installing"
e2e_pass "installed: $(dpkg-query -W -f='${Package} ${Version}, depends on ${Depends}' tavik)"
desktop=/usr/share/applications/org.example.tavik.desktop
desktop-file-validate "$desktop" || e2e_fail "desktop-file-validate finds faults in $desktop"
e2e_pass "desktop-file-validate: $desktop"
appstreamcli validate --no-net /usr/share/metainfo/org.example.tavik.metainfo.xml >"$E2E_DIR/as.log" 2>&1 || {
    cat "$E2E_DIR/as.log" >&2
    e2e_fail "appstreamcli validate finds faults in the metadata"
}
# The tree check also matches the metadata with its desktop entry and icon.
dpkg-deb -x "$deb" "$E2E_DIR/unpacked"
appstreamcli validate-tree --no-net "$E2E_DIR/unpacked" >"$E2E_DIR/as.log" 2>&1 || {
    cat "$E2E_DIR/as.log" >&2
    e2e_fail "appstreamcli validate-tree finds faults in the package's files"
}
e2e_pass "appstreamcli validate --no-net and validate-tree: the metadata, its desktop entry and icon"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
icon=/usr/share/icons/hicolor/scalable/apps/$icon_name.svg
[[ -f "$icon" ]] || e2e_fail "the desktop entry's icon is not at $icon"
e2e_pass "the desktop entry's icon is in the hicolor theme: $icon"
# Beside it the same artwork drawn at the theme's fixed sizes: each a square of its folder's size
# with a transparent ground and the emblem's light blue (#22dcff) on at least a twentieth of it
# (the dark outlines take more of the smallest).
for size in 16 32 48 128; do
    png=/usr/share/icons/hicolor/${size}x$size/apps/$icon_name.png
    printf '%s\n' "${package_files[@]}" | grep -qxF "$png" || e2e_fail "the package does not list $png"
    read -r got alpha < <(identify -format '%wx%h %[fx:mean.a]\n' "$png")
    [[ "$got" == "${size}x$size" ]] || e2e_fail "$png is $got pixels, not ${size}x$size"
    blue=$(convert "$png" -background black -flatten -depth 8 txt:- | e2e_rgb_lines |
        awk '($1 - 34) ^ 2 + ($2 - 220) ^ 2 + ($3 - 255) ^ 2 < 1600 { n++ } END { print n + 0 }')
    awk -v a="$alpha" -v b="$blue" -v n=$((size * size)) 'BEGIN { exit !(a > 0.2 && a < 0.9 && b * 20 >= n) }' ||
        e2e_fail "$png does not show the artwork: mean opacity $alpha, $blue light blue pixels of $((size * size))"
done
e2e_pass "the icon is in the theme at 16, 32, 48 and 128 pixels, drawn from the SVG"

# The package's screenshot (the metadata's picture, shipped beside the sample maps) must be the
# window as this test sees it at the same moment, in the same size: BOARD is the test's own
# picture. Only the counting texts may differ.
check_shipped_screenshot() {
    local board=$1 shipped=/usr/share/tavik/screenshots/board.png refresh
    refresh="copy $board to packaging/screenshots/board.png, with its size into the metainfo's <image>"
    printf '%s\n' "${package_files[@]}" | grep -qxF "$shipped" || e2e_fail "the package does not list $shipped"
    local metainfo=/usr/share/metainfo/org.example.tavik.metainfo.xml listed size window
    listed=$(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">https://[^<]*/board.png<' "$metainfo" |
        sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/')
    size=$(identify -format '%wx%h' "$shipped")
    window=$(identify -format '%wx%h' "$board")
    [[ "$listed" == "$size" ]] || e2e_fail "the metainfo gives the screenshot as '$listed', the shipped one is $size"
    [[ "$size" == "$window" ]] || e2e_fail "the shipped screenshot is $size, the window $window: $refresh"
    local differ=0 pixels
    differ=$(compare -metric AE -fuzz 10% "$shipped" "$board" null: 2>&1) || true
    pixels=$(identify -format '%[fx:w*h]' "$board")
    [[ "$differ" =~ ^[0-9]+$ ]] && ((differ * 50 <= pixels)) ||
        e2e_fail "the shipped screenshot differs from the window in $differ of $pixels pixels: $refresh"
    e2e_pass "the package's screenshot $shipped is the window with q3dm6 counting ($size, $differ pixels differ)"
}

# --- The user: a home and a runtime folder of its own, nothing else from root's environment.
home="$E2E_DIR/home"
mkdir -m 700 "$home" "$E2E_DIR/user-runtime"
chown "$user:" "$home" "$E2E_DIR/user-runtime"
chmod 711 "$E2E_DIR"
config="$home/.config/tavik"
maps="$home/.local/share/tavik/maps"
E2E_INI="$config/tavik.ini"
as_user=(env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$E2E_DIR/user-runtime"
    "$(command -v setpriv)" --reuid="$user" --regid="$(id -g "$user")" --init-groups --)
# Started in the user's home; setpriv and env replace themselves, so tavik_pid is Tavik's.
user_launch() {
    (cd "$home" && exec "${as_user[@]}" "$@") >"$E2E_LOG" 2>&1 &
    tavik_pid=$!
    e2e_wait 30 e2e_find_window || e2e_fail "no window named Tavik within 30 s of: $*"
}

version=$(cd "$home" && "${as_user[@]}" env -u DISPLAY tavik --version 2>&1) || e2e_fail "tavik --version failed: $version"
[[ "$version" == "tavik $(dpkg-query -W -f='${Version}' tavik)" ]] ||
    e2e_fail "tavik --version says '$version'"
e2e_pass "tavik --version without a display: $version"

# --- First start, from the command line.
user_launch tavik
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
e2e_pass "the user's first start maps the window (137x47 pixels)"
[[ -f "$E2E_INI" ]] || e2e_fail "no settings file $E2E_INI"
[[ "$(stat -c %U "$E2E_INI")" == "$user" ]] || e2e_fail "$E2E_INI does not belong to $user"
e2e_expect_ini Stats Launched 1
samples=$(find /usr/share/tavik/maps -name "*.txt" | wc -l)
copied=$(find "$maps" -name "*.txt" 2>/dev/null | wc -l)
((samples > 0 && copied == samples)) || e2e_fail "$copied of the $samples sample maps are in $maps"
e2e_pass "the first run copied the $samples sample maps into $maps"

e2e_load_map q3dm6.txt "$maps"
e2e_shot 01-map-loaded

# The match started and two items timed, in the first-run colours: the picture of the window
# that the package's metadata shows (board.png).
e2e_press_release 657 532
sleep 0.3
e2e_click 700 $((ROW_TOPS[0] + 180))
e2e_click 700 $((ROW_TOPS[2] + 180))
# Away from the rows, so that no tooltip covers them.
xdotool mousemove 1000 900
sleep 1.2
e2e_shot 02-counting
e2e_expect_colour "row 1 (RA) counts down in ActiveTimerColor" 8 $(countdown "${ROW_TOPS[0]}") "$(e2e_colour ActiveTimerColor)"
e2e_expect_colour "row 2 (YA) was not started" 0 $(countdown "${ROW_TOPS[1]}") "$(e2e_colour ActiveTimerColor)"
e2e_geometry
board="$E2E_SHOTS/board.png"
# Without ImageMagick's dates, so that a new picture differs from the old only where the window does.
convert "$E2E_SHOT" -crop "${WIN_W}x$WIN_H+$WIN_X+$WIN_Y" +repage -strip "$board"
check_shipped_screenshot "$board"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_expect_ini Form PosX 0
e2e_expect_ini Stats timeditems 2

# The coach moves the window by hand in the settings file; the next start must read it.
ini=$(tr -d '\r' <"$E2E_INI" | sed 's/^PosX=.*/PosX=1500/; s/^PosY=.*/PosY=1500/')
# The cues on, so that the installed sound module is loaded.
printf '%s\r\n' "$ini" '[Sounds]' 'Enabled=True' >"$E2E_INI"

# --- Second start, the way the desktop's menu starts it, with a map file for %f.
mapfile -t exec_line < <(sed -n 's/^Exec=//p' "$desktop" | tr ' ' '\n')
command=()
for word in "${exec_line[@]}"; do
    [[ "$word" == %f ]] && word="$maps/q3dm17.txt"
    command+=("$word")
done
user_launch "${command[@]}"
mapfile -t ROW_TOPS < <(e2e_map_layout "$maps/q3dm17.txt")
height=$(px $((ROW_TOPS[-1] + 500)))
e2e_wait 10 e2e_size_is 137 "$height" ||
    e2e_fail "started as '${command[*]}', the window is ${WIN_W}x${WIN_H}, not 137x$height"
e2e_pass "the desktop entry's command '${command[*]}' loads the map at start (137x$height)"
[[ "$WIN_X,$WIN_Y" == 100,100 ]] || e2e_fail "the window is at $WIN_X,$WIN_Y, not at the stored 100,100"
e2e_pass "the second start reads the user's settings again: the window is at 100,100"
e2e_expect_ini Stats Launched 2
module=$(grep -o '/[^ ]*/tavik-sound\.so' "/proc/$tavik_pid/maps" | head -n 1)
[[ -n "$module" ]] && ! grep -q 'sound player cannot be loaded' "$E2E_LOG" ||
    e2e_fail "with the cues on, the installed sound module was not loaded: $(cat "$E2E_LOG")"
e2e_pass "with the cues on, the installed sound module is loaded: $module"
e2e_shot 02-from-desktop-entry
e2e_close
e2e_wait_exit 15

shipped=$(printf '%s\n' "${package_files[@]}" | sort)
leftovers=$(find /usr/bin/tavik* /usr/share/tavik | sort | comm -23 - <(echo "$shipped"))
[[ -z "$leftovers" ]] || e2e_fail "files written beside the installed program: $leftovers"
e2e_pass "nothing was written beside the installed program or its sample maps"

# --- Remove.
dpkg --purge tavik >"$E2E_DIR/dpkg.log" 2>&1 || {
    cat "$E2E_DIR/dpkg.log" >&2
    e2e_fail "dpkg could not remove tavik"
}
for file in "${package_files[@]}"; do
    [[ -d "$file" || ! -e "$file" ]] || e2e_fail "$file is left after removing the package"
done
# man-db keeps the pages that someone read formatted in /var/cache/man, its own cache that it
# cleans up itself; the repository may lie below one of these folders.
left=$(find /usr /etc /opt /var/lib /var/cache -xdev \( -path "$E2E_ROOT" -o -path /var/cache/man \) \
    -prune -o -iname '*tavik*' -print 2>/dev/null | head -n 5)
[[ -z "$left" ]] || e2e_fail "left after removing the package: $left"
e2e_pass "removing the package leaves none of its ${#package_files[@]} paths and no file named after it"
[[ -f "$E2E_INI" && -f "$maps/q3dm6.txt" ]] || e2e_fail "the user's own settings or maps went with the package"
e2e_pass "the user's settings and maps stay in the user's folders"
e2e_finish
