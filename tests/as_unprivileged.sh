#!/usr/bin/env bash
# Runs a test program as an unprivileged user (nobody) when started by root, so that checks of
# what a user cannot write or delete also run where the test command runs as root: root writes
# and deletes regardless of permissions. Started by any other user, runs the program as it is.
#
# usage: tests/as_unprivileged.sh TEST_PROGRAM [TEST_FUNCTION...]
set -euo pipefail
program=$1
shift
if [[ $(id -u) != 0 ]]; then
    exec "$program" "$@"
fi

uid=65534 # nobody
work=$(mktemp -d "${TMPDIR:-/tmp}/tavik-unprivileged.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The build folder may lie where nobody cannot read (root's home): the program and the leak
# suppressions it names are copied to a folder of its own.
cp "$program" "$work/"
if [[ "${LSAN_OPTIONS:-}" =~ (^|:)suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[2]}" "$work/lsan.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=${BASH_REMATCH[2]}/suppressions=$work/lsan.supp}
fi
mkdir -m 700 "$work/tmp" "$work/runtime"
chown "$uid:$uid" "$work/tmp" "$work/runtime"
chmod 755 "$work"

cd "$work"
HOME=$work/tmp TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/runtime \
    setpriv --reuid="$uid" --regid="$uid" --clear-groups --inh-caps=-all \
    "$work/$(basename "$program")" "$@"
