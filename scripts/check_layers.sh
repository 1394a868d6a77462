#!/usr/bin/env bash
# The folders of src/ are layers: a folder includes only its own headers and those of the
# folders below it, so no include runs back up and no two folders include each other. Lists
# each offending include and exits 1 when there is one. docs/architecture.md says what each
# layer holds.
#
# usage: scripts/check_layers.sh [SOURCE_DIR]    (src by default)
set -euo pipefail
cd "$(dirname "$0")/.."
sources=${1:-src}

# Lowest first.
layers=(core platform clock ini controls settings window sounds soundplayer matchlog timing
    hotkeys serverlog teamview dialogs board app)

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

status=0
count=0
while IFS= read -r file; do
    count=$((count + 1))
    folder=${file#"$sources"/}
    folder=${folder%%/*}
    if [[ -z "${rank[$folder]+set}" ]]; then
        echo "$file: its folder '$folder' is not in the layer list of $0" >&2
        status=1
        continue
    fi
    while IFS=: read -r line target; do
        # A header named without a folder would be found beside the including file.
        [[ "$target" == */* ]] || continue
        to=${target%%/*}
        if [[ -z "${rank[$to]+set}" ]]; then
            echo "$file:$line: includes \"$target\" from '$to', which is not a layer" >&2
            status=1
        elif ((rank[$to] > rank[$folder])); then
            echo "$file:$line: $folder includes \"$target\" from the higher layer $to" >&2
            status=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find "$sources" \( -name '*.cpp' -o -name '*.h' \) | sort)
if ((status != 0)); then
    echo "Includes that run up the layers (order, lowest first: ${layers[*]})." >&2
    exit 1
fi
echo "Layers: no include runs up (${layers[*]}; $count files checked)."
