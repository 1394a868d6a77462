#!/usr/bin/env bash
# Makes what a Windows user takes from a Windows build of Tavik (scripts/windows.sh):
#   BUILD_DIR/Tavik-VERSION-win64/ and its zip: the portable copy, the sample maps beside
#     Tavik.exe, where it writes Tavik.ini on its first run;
#   BUILD_DIR/Tavik-VERSION-setup.exe: the installer (packaging/windows/Tavik.nsi), the same
#     files with the sample maps in data\maps, which tells the program it is installed.
# The folders hold what windeployqt would put beside the program (the host's windeployqt reads
# only host binaries): the plugins it needs and every DLL these import, found by following the
# import tables through the Qt build and the MinGW runtime; the system's own DLLs are on every
# Windows.
#
# usage: scripts/windows_package.sh BUILD_DIR QT_FOLDER VERSION
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1") qt=$(realpath "$2") version=$3
program="$build/cmake"

name="Tavik-$version-win64"
folder="$build/$name"
rm -rf "$folder" "$build/$name.zip"
mkdir -p "$folder"
cp "$program/Tavik.exe" "$program/tavik-sound.dll" "$folder/"
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    mkdir -p "$folder/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$folder/$plugin"
done
# The sound module's backend, Windows Media Foundation.
cp -r "$qt/plugins/multimedia" "$folder/"

runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
dll_folders=("$qt/bin" "$runtime" /usr/x86_64-w64-mingw32/lib)
pending=("$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll)
while ((${#pending[@]})); do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [[ -e "$folder/$dll" ]] && continue
        for dir in "${dll_folders[@]}"; do
            if [[ -f "$dir/$dll" ]]; then
                cp "$dir/$dll" "$folder/"
                pending+=("$folder/$dll")
                break
            fi
        done
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
# Release binaries without their symbol tables, as a Windows program ships.
find "$folder" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# The installed layout: the same files, the sample maps in data\maps.
stage="$build/installer-stage"
rm -rf "$stage"
cp -r "$folder" "$stage"
mkdir -p "$stage/data/maps"
cp "$root"/maps/*.txt "$stage/data/maps/"
cp "$root"/maps/*.txt "$folder/"

# The installer's file lists, from the staged folder: each file installed, and removed again
# by the uninstaller, which then removes the folders it made when they are empty.
lists="$build/installer-files.nsh"
{
    echo '!macro InstallFiles'
    (cd "$stage" && find . -mindepth 1 -type d | sort) | while read -r dir; do
        dir=${dir#./}
        echo "    CreateDirectory \"\$INSTDIR\\${dir//\//\\}\""
    done
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        file=${file#./}
        dir=$(dirname "$file")
        [[ "$dir" == . ]] && dir='$INSTDIR' || dir="\$INSTDIR\\${dir//\//\\}"
        echo "    SetOutPath \"$dir\""
        echo "    File \"$stage/$file\""
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro RemoveFiles'
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        file=${file#./}
        echo "    Delete \"\$INSTDIR\\${file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        dir=${dir#./}
        echo "    RMDir \"\$INSTDIR\\${dir//\//\\}\""
    done
    echo '!macroend'
} >"$lists"
setup="$build/Tavik-$version-setup.exe"
rm -f "$setup"
makensis -V2 -DVERSION="$version" -DICON="$root/packaging/windows/tavik.ico" -DSTAGE="$stage" -DFILES="$lists" -DOUTFILE="$setup" \
    "$root/packaging/windows/Tavik.nsi"

(cd "$build" && zip -qr "$name.zip" "$name")
echo "Portable folder: $folder"
echo "Zip: $build/$name.zip ($(du -h "$build/$name.zip" | cut -f1))"
echo "Installer: $setup ($(du -h "$setup" | cut -f1))"
