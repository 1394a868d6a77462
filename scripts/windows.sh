#!/usr/bin/env bash
# Builds Tavik for 64-bit Windows on Debian 12 with MinGW-w64, against a Qt that this script
# builds once for that target from Debian's own Qt source packages (the same Qt 6.4.2 as the
# Linux build). The Qt build lands in a cache folder outside the clone, named after a hash of
# the Qt recipe below, so a change of the recipe builds it anew and every other run reuses it:
#   ${XDG_CACHE_HOME:-~/.cache}/tavik/qt-6.4.2-mingw-HASH/
# Then it builds Tavik.exe, the sound module and the unit tests, and makes what a Windows user
# takes: the portable folder BUILD_DIR/Tavik-VERSION-win64/ with its zip beside it, and the
# installer BUILD_DIR/Tavik-VERSION-setup.exe.
#
# usage: scripts/windows.sh [--test] [BUILD_DIR]   (build-windows by default)
#   --test   then runs the unit tests built for Windows under Wine (offscreen)
#   TAVIK_WINDOWS_JOBS   parallel jobs (default: the cores, at most 10; others use this machine)
#   TAVIK_QT_CACHE       the cache folder's parent (default ~/.cache/tavik)
# Needs the packages of scripts/setup.sh --windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script="$root/scripts/windows.sh"
run_tests=false
while [[ "${1:-}" == --* ]]; do
    case $1 in
    --test) run_tests=true ;;
    *)
        echo "unknown option $1" >&2
        exit 2
        ;;
    esac
    shift
done
build=$(realpath -m "${1:-$root/build-windows}")
jobs=${TAVIK_WINDOWS_JOBS:-$(nproc)}
((jobs > 10)) && jobs=10
cache_parent=${TAVIK_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavik}

for tool in x86_64-w64-mingw32-g++-posix cmake ninja makensis zip pkg-config; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/setup.sh --windows first" >&2
        exit 2
    }
done

# ---- Qt recipe: begin (everything up to the end marker is hashed into the cache's name)
qt_version=6.4.2
# Debian's source packages and the Qt modules they hold, in build order.
# Qt Multimedia compiles its shaders with the host's qsb at build time, and takes the macros
# for that from Qt Shader Tools built for the target. No Qt SVG: the artwork reaches the
# Windows build as pictures drawn at build time by the host's Qt SVG (see render_artwork).
qt_sources=(qt6-base qt6-shadertools qt6-multimedia)

# The MinGW compilers with POSIX threads: Qt's std::thread and std::mutex need them (the
# win32-threads variant has neither).
write_toolchain() {
    cat >"$1" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
EOF
}

# A deb-src line for bookworm from the Debian archive this machine already installs from, in a
# sources list of the build's own: the system's apt configuration stays as it is.
write_source_list() {
    local uri
    uri=$(grep -hE '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '$2 ~ /\/debian\/?$/ {print $2; exit}')
    [[ -n "$uri" ]] || uri=$(grep -hE '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null |
        awk '$0 ~ /bookworm/ && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}')
    [[ -n "$uri" ]] || {
        echo "No Debian archive in /etc/apt to take the Qt sources from" >&2
        exit 2
    }
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main" >"$1"
}

fetch_sources() {
    local work=$1
    mkdir -p "$work/apt/lists/partial" "$work/src"
    write_source_list "$work/apt/sources.list"
    local options=(-o "Dir::Etc::SourceList=$work/apt/sources.list"
        -o "Dir::Etc::SourceParts=$work/apt/none" -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache=$work/apt/cache")
    mkdir -p "$work/apt/none" "$work/apt/cache"
    apt-get "${options[@]}" update
    # bookworm has the one version of each; the unpacked folder's name is checked below. One
    # at a time, so that a source the archive does not serve is named.
    local s
    for s in "${qt_sources[@]}"; do
        (cd "$work/src" && apt-get "${options[@]}" source --only-source "$s") || {
            echo "The Debian archive did not serve the source package $s; Qt for Windows" \
                "cannot be built without it" >&2
            exit 1
        }
    done
}

# qtbase for win32-g++, its host tools (moc, rcc, uic) taken from the Linux Qt of the same
# version. Qt's own copies of zlib, libpng, freetype, harfbuzz and pcre2: MinGW has none of them.
# Debian's source leaves out wintab.h, which tablet events need. Left out as Tavik uses none of
# them, for a shorter first build: SQL, printing and Qt XML. (Qt Concurrent stays: Qt
# Multimedia's Windows backend needs it. Direct2D stays:
# without it Qt 6.4's Windows platform plugin does not link, and the DirectWrite font engine
# that Windows text is drawn with goes too.)
configure_qtbase() {
    local src=$1 prefix=$2
    "$src/configure" -prefix "$prefix" -release -xplatform win32-g++ -qt-host-path /usr \
        -nomake tests -nomake examples -no-opengl -no-feature-sql -no-dbus -no-icu \
        -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg \
        -no-feature-printsupport -no-feature-xml \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF
}

# The other modules against the qtbase just built. Qt Multimedia's Windows backend, Windows
# Media Foundation (the one Qt 6.4 has there), without spatial audio (Tavik plays flat cues),
# is found by library names written as the
# Windows SDK capitalises them (Mf, Mfplat, Propsys); MinGW's are in lower case, which a Linux
# file system tells apart, so they are named here.
configure_module() {
    local src=$1 prefix=$2 wmf=()
    local lib
    for lib in MF MFUUID MFPLAT MFCORE PROPSYS; do
        wmf+=("-DWMF_${lib}_LIBRARY=/usr/x86_64-w64-mingw32/lib/lib${lib,,}.a")
    done
    cmake -S "$src" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DFEATURE_spatialaudio=OFF "${wmf[@]}"
}
# Qt Multimedia's Windows code includes some headers by capitalised names (Mferror.h,
# Wmcodecdsp.h, even QUrl.h); MinGW and Qt have them in lower case, which only a Windows file
# system takes for the same.
fold_windows_includes() {
    local src=$1 prefix=$2 mingw=/usr/x86_64-w64-mingw32/include name lower
    grep -rhoE '#include [<"][A-Za-z0-9_]+\.h[>"]' "$src/src" | sed 's/.*[<"]\(.*\)[>"]/\1/' |
        sort -u | while read -r name; do
            lower=${name,,}
            [[ -f "$mingw/$name" || "$lower" == "$name" ]] && continue
            [[ -f "$mingw/$lower" || -n $(find "$prefix/include" -name "$lower" -print -quit) ]] ||
                continue
            grep -rlE "#include [<\"]$name[>\"]" "$src/src" |
                xargs sed -i -E "s/(#include [<\"])$name([>\"])/\\1$lower\\2/"
        done
}
# ---- Qt recipe: end

recipe_hash=$(sed -n '/^# ---- Qt recipe: begin/,/^# ---- Qt recipe: end/p' "$script" |
    sha256sum | cut -c1-12)
variant=mingw

qt="$cache_parent/qt-$qt_version-$variant-$recipe_hash"

build_qt() {
    local work="$cache_parent/work-$variant-$recipe_hash"
    echo "Building Qt $qt_version for Windows into $qt (once; $jobs jobs at the lowest priority)"
    rm -rf "$qt" "$work"
    mkdir -p "$qt" "$work"
    write_toolchain "$qt/mingw-toolchain.cmake"
    fetch_sources "$work"
    local s dir
    for s in "${qt_sources[@]}"; do
        dir=$(find "$work/src" -maxdepth 1 -type d -name "$s-$qt_version*" | head -1)
        [[ -n "$dir" ]] || {
            echo "apt-get source did not unpack $s" >&2
            exit 1
        }
        mkdir -p "$work/build-$s"
        if [[ $s == qt6-base ]]; then
            (cd "$work/build-$s" && configure_qtbase "$dir" "$qt")
        else
            fold_windows_includes "$dir" "$qt"
            (cd "$work/build-$s" && configure_module "$dir" "$qt")
        fi
        nice -n 19 cmake --build "$work/build-$s" --parallel "$jobs"
        cmake --install "$work/build-$s"
    done
    rm -rf "$work"
    touch "$qt/.complete"
}

start=$SECONDS
if [[ ! -f "$qt/.complete" ]]; then
    build_qt
    echo "Qt for Windows built in $((SECONDS - start)) s"
fi

# The unit tests built for Windows, each under Wine with Qt's offscreen platform, in a Wine
# prefix made for the run. Wine does not hand QT_QPA_PLATFORM down to the program, so the
# platform is an argument; a test's console output does not reach a pipe there, so each writes
# its log to a file. Prints each test's totals, then the count of test programs.
run_tests_under_wine() {
    local prefix passed=0 failed=0 t log totals
    prefix=$(mktemp -d)
    export WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8
    WINEPATH="Z:$qt/bin;Z:$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
    export WINEPATH="$WINEPATH;Z:/usr/x86_64-w64-mingw32/lib" QT_PLUGIN_PATH="Z:$qt/plugins"
    wineboot -i >/dev/null 2>&1 || true
    for t in "$build/cmake/tests"/tst_*.exe; do
        log="$prefix/$(basename "$t" .exe).txt"
        (cd "$build/cmake/tests" && timeout 300 wine "$t" -platform offscreen -o "Z:${log//\//\\},txt" >/dev/null 2>&1) ||
            true
        totals=$(tr -d '\r' <"$log" 2>/dev/null | grep -a '^Totals' || echo "no result (ended or hung)")
        echo "$(basename "$t" .exe): $totals"
        if [[ "$totals" == *" 0 failed"* ]]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            tr -d '\r' <"$log" 2>/dev/null | grep -a -A1 '^FAIL' | head -n 6 | sed 's/^/    /'
        fi
    done
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    echo "Windows tests under Wine: $passed passed, $failed failed"
    ((failed == 0))
}

# ---- Tavik against it
echo "Building Tavik for Windows in $build"
mkdir -p "$build"
# The artwork drawn at build time by the host's Qt SVG, which this Qt lacks (the recipe).
renderer="$build/host/tavik_render_icon"
if [[ ! -x "$renderer" || "$renderer" -ot "$root/tools/render_icon/main.cpp" ]]; then
    mkdir -p "$build/host"
    # shellcheck disable=SC2046 # pkg-config's flags are words
    g++ -std=c++20 -O1 -fPIC "$root/tools/render_icon/main.cpp" -o "$renderer" \
        $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
fi
cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DTAVIK_ARTWORK_RENDERER="$renderer"
nice -n 19 cmake --build "$build/cmake" --parallel "$jobs"

version=$(sed -n 's/^project(Tavik VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
"$root/scripts/windows_package.sh" "$build" "$qt" "$version"

status=0
if $run_tests; then
    "$root/tests/scripts/windows_unit_tests.sh" "$build/cmake/tests" "$qt" || status=1
fi
echo "Done in $((SECONDS - start)) s"
exit $status
