#!/usr/bin/env bash
# Static analysis of the program's sources: clang-tidy with the committed .clang-tidy
# (bugprone and performance checks) and clazy's Qt-aware checks of level 1. Any finding fails.
#
# usage: scripts/static_analysis.sh BUILD_DIR   (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR}
[[ -f "$build/compile_commands.json" ]] || { echo "no $build/compile_commands.json" >&2; exit 1; }

# clazy's non-pod-global-static is left out: the namespace-scope constants it names are
# QStrings made by QStringLiteral, which point at static data, allocate nothing at start-up and
# are read by no other static initializer.
clazy_checks=level1,no-non-pod-global-static

# The program's own sources that this platform compiles (Windows-only files are not among them).
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$PWD/src/" <<'PY'
import json, os, sys
entries = json.load(open(sys.argv[1]))
files = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in entries}
print("\n".join(sorted(f for f in files if f.startswith(sys.argv[2]))))
PY
)
jobs=$(nproc)
status=0
echo "clang-tidy on ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
    xargs -P"$jobs" -n4 clang-tidy -p "$build" --quiet >"$build/clang-tidy.log" 2>/dev/null ||
    status=1
grep -E 'warning:|error:' "$build/clang-tidy.log" && status=1
echo "clazy ($clazy_checks) on ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
    xargs -P"$jobs" -n4 clazy-standalone -p "$build" -checks="$clazy_checks" \
        >"$build/clazy.log" 2>&1 || status=1
grep -E 'warning:|error:' "$build/clazy.log" && status=1
if ((status)); then
    echo "Static analysis found the problems above (full output in $build/clang-tidy.log and $build/clazy.log)." >&2
    exit 1
fi
echo "Static analysis: clean."
