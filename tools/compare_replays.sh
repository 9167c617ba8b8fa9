#!/bin/sh
# Plays every script in tests/replays/ with two replay tools and compares
# what they write (state, frame and events at the end) byte for byte.
#
#   tools/compare_replays.sh REFERENCE_TOOL OTHER_TOOL [PREFIX...]
#
# Anything after the two tools is put before the second one on its command
# line (an emulator, say).
set -e
ref=$1
other=$2
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
for script in "$top"/tests/replays/*.txt; do
    name=$(basename "$script" .txt)
    # Long enough for every script to play out; a game that ends earlier
    # writes its events only, and the tools exit 2 naming the outputs the
    # run never reached (the statuses are compared too).
    polls=$(sed 's/#.*//' "$script" | awk 'NF { t += $1 } END { print t + 0 }')
    frames=$((polls + 60))
    for side in a b; do
        if [ $side = a ]; then tool="$ref"; else tool="$*${*:+ }$other"; fi
        $tool --frames $frames --script "$script" --events "$out/$name.$side.events" \
            --state "$frames:$out/$name.$side.json" --frame "$frames:$out/$name.$side.pgm" \
            > /dev/null 2>&1 && echo 0 > "$out/$name.$side.status" || echo $? > "$out/$name.$side.status"
    done
    if [ ! -s "$out/$name.a.events" ]; then
        echo "compare_replays: $ref wrote no events for $name"
        failed=1
    fi
    for kind in status events json pgm; do
        if [ -e "$out/$name.a.$kind" ] || [ -e "$out/$name.b.$kind" ]; then
            if ! cmp -s "$out/$name.a.$kind" "$out/$name.b.$kind"; then
                echo "compare_replays: $name.$kind differs"
                failed=1
            fi
        fi
    done
done
if [ $failed != 0 ]; then
    exit 1
fi
echo "compare_replays: every replay gives the same bytes"
