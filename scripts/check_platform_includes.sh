#!/usr/bin/env bash
# Platform calls stay in src/platform/, the operating-system seam: no other source file of the
# program includes a header of X11, xcb, POSIX (beyond ISO C and C++), Linux or the Windows API.
# Inside src/platform/ every such include stands in a block compiled for its platform alone, so
# each file compiles on Linux and on Windows: a POSIX, X11 or Linux header after an #if or #ifdef
# naming Q_OS_UNIX, Q_OS_LINUX or TAVIK_HAVE_XCB (before that block's #else or #endif), a
# Windows header after one naming _WIN32 or Q_OS_WIN; a file wrapped whole in such a block
# passes the same way. Lists each offending include and exits 1 when there is one.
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

# Follows the #if nesting of each file in src/platform/: a platform header needs an enclosing
# branch whose condition names its platform (a negated one, #ifndef or !defined, does not count).
unguarded=$(find "$sources/platform" -name '*.cpp' -o -name '*.h' | sort | xargs -r awk \
    -v header="$pattern" '
    function platform_of(line) {
        if (line ~ /!/ || line ~ /^[[:space:]]*#[[:space:]]*ifndef/) return ""
        if (line ~ /(Q_OS_UNIX|Q_OS_LINUX|TAVIK_HAVE_XCB)/) return "unix"
        if (line ~ /(_WIN32|Q_OS_WIN)/) return "windows"
        return ""
    }
    FNR == 1 { depth = 0 }
    /^[[:space:]]*#[[:space:]]*if/ { guard[++depth] = platform_of($0); next }
    /^[[:space:]]*#[[:space:]]*(else|elif)/ { guard[depth] = platform_of($0); next }
    /^[[:space:]]*#[[:space:]]*endif/ { if (depth > 0) depth--; next }
    tolower($0) ~ tolower(header) {
        name = tolower($0)
        needed = (name ~ /[<"](windows|winuser|winbase|windef|shellapi|shlobj|wtsapi32|dwmapi|winreg|objbase)\.h/) ? "windows" : "unix"
        ok = 0
        for (i = 1; i <= depth; i++) if (guard[i] == needed) ok = 1
        if (!ok) print FILENAME ":" FNR ": " $0 "    (needs a block for " needed " alone)"
    }')
if [[ -n "$unguarded" ]]; then
    echo "Platform headers in $sources/platform/ outside a block for their platform alone:" >&2
    echo "$unguarded" >&2
    exit 1
fi
count=$(find "$sources" -name '*.cpp' -o -name '*.h' | wc -l)
echo "Platform includes: none outside $sources/platform/, each there in its platform's block" \
    "($count files checked)."
