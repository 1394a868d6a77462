#!/usr/bin/env bash
# Builds Tavik's Debian package from a Release build of its own (build-package by default)
# and prints the package's path on the last line. Only the program and the files it installs
# are built, not the tests or the benchmarks.
#
# usage: scripts/package.sh [BUILD_DIR]    (JOBS=N builds with N jobs, 4 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
# Debian's hardening flags (stack protector, fortified functions, read-only relocations).
if command -v dpkg-buildflags >/dev/null; then
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
    export CXXFLAGS LDFLAGS
fi
# Configured for /usr, where the package installs, so that the sound module goes to the
# multiarch library folder (/usr/lib/x86_64-linux-gnu/tavik), as Debian keeps private modules.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target tavik tavik_packaging_files >/dev/null
rm -f "$build"/tavik_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    exit 1
}
package=$(ls "$build"/tavik_*.deb)
echo "$(cd "$(dirname "$package")" && pwd)/$(basename "$package")"
