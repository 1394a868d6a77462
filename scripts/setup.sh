#!/usr/bin/env bash
# Installs what building (and, with --test, testing) Tavik needs on Debian 12.
# Runs as root; a second run installs nothing when everything is already there.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev qt6-svg-dev fonts-liberation)
# The start-up check for an X display beside a Wayland one speaks to it through libxcb.
packages+=(libxcb1-dev)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xdotool imagemagick openbox x11-utils python3 clang libclang-rt-14-dev)
    # A Wayland compositor with XWayland, and Qt's Wayland plugin, for the Wayland checks.
    packages+=(weston xwayland qt6-wayland)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
