#!/bin/sh
# The replay tool for node against the native one: every script in
# tests/replays/ is played by both for its length plus 400 frames, with the
# state and the frame at the start, a third, two thirds and the end, a PNG at
# the end and the event log, through the one comparator.
#
#   tests/web/replaytest.sh NATIVE_TOOL NODE_TOOL.js OUTDIR
set -e
native=$1
web=$2
out=$3
[ -x "$native" ] && [ -f "$web" ] && [ -n "$out" ] || {
    echo "usage: $0 NATIVE_TOOL NODE_TOOL.js OUTDIR" >&2
    exit 2
}
exec "$(dirname "$0")/../check/compare_replays.sh" --checkpoints 3 --extra 400 --png --split --out "$out" \
    "$native" node "$web"
