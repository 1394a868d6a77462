#!/usr/bin/env bash
# Platform calls stay in src/platform/, the operating-system seam: no other source file of the
# program includes a header of X11, xcb, POSIX (beyond ISO C and C++), Linux or the Windows API,
# except the one file named below. Lists each offending include and exits 1 when there is one.
#
# usage: scripts/check_platform_includes.sh [SOURCE_DIR]    (src by default)
set -euo pipefail
cd "$(dirname "$0")/.."
sources=${1:-src}

# Headers by path prefix (a folder) or by name; the POSIX list is the standard's own headers
# that ISO C does not have.
folders='X11|xcb|sys|arpa|net|netinet|linux|asm|bits'
posix='aio|cpio|dirent|dlfcn|fcntl|fmtmsg|fnmatch|ftw|glob|grp|iconv|langinfo|libgen|monetary'
posix+='|mqueue|ndbm|netdb|nl_types|poll|pthread|pwd|regex|sched|search|semaphore|spawn|strings'
posix+='|stropts|syslog|tar|termios|trace|ulimit|unistd|utime|utmpx|wordexp|execinfo|err|endian'
windows='windows|winuser|winbase|windef|shellapi|shlobj|wtsapi32|dwmapi|winreg|objbase'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](($folders)/|(($posix)|($windows))\.h[>\"])"

found=$(grep -rnEi --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
    "$pattern" "$sources" | grep -v "^$sources/platform/" || true)
if [[ -n "$found" ]]; then
    echo "Platform headers outside $sources/platform/ (move the call behind a platform/ function):" >&2
    echo "$found" >&2
    exit 1
fi
count=$(find "$sources" -name '*.cpp' -o -name '*.h' | grep -vc "^$sources/platform/" || true)
echo "Platform includes: none outside $sources/platform/ ($count files checked)."
