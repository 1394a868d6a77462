#!/usr/bin/env bash
# Installs what building (and, with --test, testing) Tavik needs on Debian 12.
# Runs as root; a second run installs nothing when everything is already there.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev qt6-svg-dev fonts-liberation)
packages+=(qt6-multimedia-dev)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xdotool imagemagick openbox x11-utils python3 clang libclang-rt-14-dev)
    packages+=(pulseaudio pulseaudio-utils)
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
