#!/bin/sh
# The replay tool for node against the native one: every script in
# tests/replays/ is played by both for its length plus 400 frames, with the
# state and the frame at the start, a third, two thirds and the end, a PNG at
# the end and the event log, through the one comparator; then both tools'
# --share links of every script and of a demo of a continued game.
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
"$(dirname "$0")/../check/compare_replays.sh" --checkpoints 3 --extra 400 --png --split --out "$out" \
    "$native" node "$web"

# Both tools give the same link, byte for byte, for every script and for a
# demo of a continued game with its kept game.
replays="$(dirname "$0")/../../tests/replays"
mkdir -p "$out/share"
"$native" --frames 2000 --script "$replays/combat.txt" --keep 2000:"$out/share/resumed.txt.wks"
crc=$(od -An -tx4 -j $(($(wc -c < "$out/share/resumed.txt.wks") - 4)) "$out/share/resumed.txt.wks" | tr -d ' ')
printf '#! snapshot %s\n2000 # the frames before it\n30 RIGHT\n2 A\n100\n' "$crc" > "$out/share/resumed.txt"
for demo in "$replays"/*.txt "$out/share/resumed.txt"; do
    a=$("$native" --share "$demo" --share-base https://example.org/wk/wirekeep.html 2>/dev/null)
    b=$(node "$web" --share "$demo" --share-base https://example.org/wk/wirekeep.html 2>/dev/null)
    if [ -z "$a" ] || [ "$a" != "$b" ]; then
        echo "FAILED  the node tool's link of $demo differs from the native one's" >&2
        exit 1
    fi
    echo "ok      $(basename "$demo"): the same link of ${#a} bytes from both tools"
done
