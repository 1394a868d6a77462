#!/usr/bin/env bash
# Sets up, builds Tavik's Debian package (scripts/package.sh) and installs it (fresh Debian 12,
# as root). Every user then starts Tavik from the desktop's menu or with the command tavik, and
# keeps settings, option sets and maps in their own folders.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package
deb=$(JOBS=$(nproc) scripts/package.sh | tail -n 1)
# apt installs what the package depends on, where something is missing; another package
# manager at work is waited for.
scripts/apt_get_waiting.sh install -y "$deb"
echo "Installed $(dpkg-query -W -f='${Package} ${Version}' tavik): start it with tavik or from the menu."
