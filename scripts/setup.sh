#!/usr/bin/env bash
# Installs what building (and, with --test, testing; with --package, packaging; with --windows,
# the Windows build of scripts/windows.sh) Tavik needs on Debian 12.
# Runs as root; a second run installs nothing when everything is already there.
set -euo pipefail

# qt6-base-dev brings Qt D-Bus too, for the desktop portal's global shortcuts.
packages=(cmake make g++ qt6-base-dev qt6-svg-dev fonts-liberation)
# Global hotkeys and the check for an X display beside a Wayland one speak to it through libxcb;
# the hotkeys read XInput 2's raw key events, which a game's keyboard grab does not hold back,
# and take XKB's repeats without releases, so a key's release acts at once.
packages+=(pkg-config libxcb1-dev libxcb-xinput-dev libxcb-xkb-dev)
packages+=(qt6-multimedia-dev) # the sound cues
packages+=(qt6-httpserver-dev qt6-websockets-dev) # the team view's web server
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xdotool imagemagick openbox x11-utils python3 clang libclang-rt-14-dev)
    # The hotkeys' check of keyboard map changes: setxkbmap and xmodmap.
    packages+=(x11-xkb-utils x11-xserver-utils)
    packages+=(lintian desktop-file-utils appstream)
    # Static analysis: clang-tidy and clazy's Qt-aware checks.
    packages+=(clang-tidy clazy)
    # A Wayland compositor with XWayland, and Qt's Wayland plugin, for the Wayland checks.
    packages+=(weston xwayland qt6-wayland)
    packages+=(pulseaudio pulseaudio-utils) # the sound cues' check: a null sink and parec
    # The server log's check: a real game server with bots, on the loopback address alone.
    packages+=(openarena-server)
    # The hotkeys of a Wayland desktop: a mock of its portal on a session bus of the test's own.
    packages+=(dbus-daemon python3-dbusmock python3-gi)
    # The team view's check: a real browser, headless, read through its DevTools protocol.
    packages+=(chromium python3-websocket)
fi
# The Debian package (scripts/package.sh): its dependencies are computed from the binary.
if [[ "${1:-}" == "--test" || "${1:-}" == "--package" ]]; then
    packages+=(dpkg-dev file)
fi

# The Windows build: MinGW-w64 with POSIX threads (Qt needs them), the host's Qt tools of the
# same version for the cross build of Qt (its qsb for Qt Multimedia's shaders), dpkg-source to
# unpack Debian's Qt sources, Wine and Xvfb to run the result, zip and NSIS to ship it (and
# unzip to check the zip).
if [[ "${1:-}" == "--windows" ]]; then
    packages+=(g++-mingw-w64-x86-64-posix ninja-build qt6-base-dev-tools qt6-shadertools-dev
        dpkg-dev wine wine64 xvfb zip unzip nsis)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    # Another package manager at work is waited for, not an error (apt_get_waiting.sh).
    "$(dirname "$0")/apt_get_waiting.sh" update
    "$(dirname "$0")/apt_get_waiting.sh" install -y --no-install-recommends "${missing[@]}"
fi
