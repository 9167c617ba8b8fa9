#!/bin/sh
# The replay tool for node against the native one: every script in
# tests/replays/ is played by both for its length plus 400 frames, with the
# state and the frame at the start, a third, two thirds and the end, a PNG at
# the end and the event log. Every file must be there in both and equal byte
# for byte, except the PNGs, which must show the same pixels (the native tool
# compresses them with libpng, the node tool stores them uncompressed).
#
#   tools/web/replaytest.sh NATIVE_TOOL NODE_TOOL.js OUTDIR
set -e
native=$1
web=$2
out=$3
[ -x "$native" ] && [ -f "$web" ] && [ -n "$out" ] || {
    echo "usage: $0 NATIVE_TOOL NODE_TOOL.js OUTDIR" >&2
    exit 2
}
rm -rf "$out"
mkdir -p "$out/native" "$out/web"
out=$(realpath "$out")
failed=0
compared=0
native=$(realpath "$native")
web=$(realpath "$web")
replays=$(realpath "$(dirname "$0")/../../tests/replays")
for script in "$replays"/*.txt; do
    name=$(basename "$script" .txt)
    polls=$(awk '{ sub(/#.*/, "") } NF { s += $1 } END { print s + 0 }' "$script")
    n=$((polls + 400))
    args="--frames $n --script $script --events EV"
    for k in 0 $((n / 3)) $((2 * n / 3)) $n; do
        args="$args --state $k:$name-$k.json --frame $k:$name-$k.pgm"
    done
    args="$args --png $n:$name-$n.png"
    # A script that ends the game before the last frame ends with status 2
    # (the outputs never reached are named): both tools must agree on that.
    (cd "$out/native" && "$native" $(echo "$args" | sed "s/EV/$name.events/") && s=0 || s=$?
        echo $s > "$out/$name.native.status") &
    (cd "$out/web" && node "$web" $(echo "$args" | sed "s/EV/$name.events/") && s=0 || s=$?
        echo $s > "$out/$name.web.status")
    wait $!
    sn=$(cat "$out/$name.native.status") sw=$(cat "$out/$name.web.status")
    if [ "$sn" != "$sw" ]; then
        echo "FAILED  $name: the native tool exits $sn, the node tool $sw"
        failed=1
    elif [ "$sn" != 0 ] && [ "$sn" != 2 ]; then
        echo "FAILED  $name: both tools exit $sn"
        failed=1
    fi
done
for f in "$out"/native/* "$out"/web/*; do
    b=$(basename "$f")
    if [ ! -f "$out/native/$b" ] || [ ! -f "$out/web/$b" ]; then
        echo "FAILED  $b is written by one tool only"
        failed=1
    fi
done
for f in "$out"/native/*; do
    b=$(basename "$f")
    [ -f "$out/web/$b" ] || continue
    compared=$((compared + 1))
    case "$b" in
    *.png)
        if [ "$(python3 "$(dirname "$0")/pngpixels.py" "$f")" != \
             "$(python3 "$(dirname "$0")/pngpixels.py" "$out/web/$b")" ]; then
            echo "FAILED  $b shows other pixels"
            failed=1
        fi
        continue ;;
    esac
    if ! cmp -s "$f" "$out/web/$b"; then
        echo "FAILED  $b differs"
        failed=1
    fi
done
echo "$compared files compared, node against native"
[ "$compared" -gt 0 ] || failed=1
exit $failed
