#!/bin/sh
# Plays every script in tests/replays/ with two replay tools and requires
# what they write to be the same bytes: the game state as JSON and the frame
# as PGM at each checkpoint, the log of sounds, music and modes, and the exit
# status. The one comparator for every pair: another build, the console
# build, an ARM build under qemu, the node tool.
#
#   tests/check/compare_replays.sh [OPTIONS] REFERENCE_TOOL OTHER_TOOL [ARG...]
#
# OTHER_TOOL and its ARGs are the second command as it is started: an
# emulator with its options before the tool, or node before a .js file.
#   --checkpoints N   states at N + 1 frames spread over the run, the first at
#                     frame 0, and the frames shown at all but that one
#                     (default 1: the start and the end)
#   --extra N         frames played past the script's own length (default 60)
#   --png             a PNG at the end as well, compared by its pixels
#   --split           the run cut in two as well: the reference tool's
#                     kept game of the middle checkpoint (both tools write one
#                     there, which must be the same bytes) is continued by both
#                     tools, and what they write from there on must be what
#                     the unbroken runs wrote
#   --out DIR         keep the outputs in DIR (default: a temporary folder)
#
# A script that ends the game before its last frame makes both tools exit 2,
# naming the outputs the run never reached; the statuses are compared too.
set -e
checkpoints=1
extra=60
png=0
split=0
out=
while [ $# -gt 0 ]; do
    case "$1" in
    --checkpoints) checkpoints=$2; shift 2 ;;
    --extra) extra=$2; shift 2 ;;
    --png) png=1; shift ;;
    --split) split=1; shift ;;
    --out) out=$2; shift 2 ;;
    -*) echo "compare_replays: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
[ $# -ge 2 ] || { echo "usage: $0 [OPTIONS] REFERENCE_TOOL OTHER_TOOL [ARG...]" >&2; exit 2; }
ref=$1
shift
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "$out" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
else
    rm -rf "$out"
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
printf '%-20s %6s  %-64s  %s\n' script frames "sha256 of the last state" result

for script in "$top"/tests/replays/*.txt; do
    name=$(basename "$script" .txt)
    # The script's length: the sum of the counts that begin its lines.
    polls=$(sed 's/#.*//' "$script" | awk 'NF { t += $1 } END { print t + 0 }')
    frames=$((polls + extra))
    args="--frames $frames --script $script"
    i=0
    while [ "$i" -le "$checkpoints" ]; do
        k=$((frames * i / checkpoints))
        args="$args --state $k:DIR/state-$k.json"
        # No picture has been shown before the first frame.
        [ "$k" = 0 ] || args="$args --frame $k:DIR/frame-$k.pgm"
        i=$((i + 1))
    done
    [ "$png" = 0 ] || args="$args --png $frames:DIR/frame-$frames.png"
    # The second half's checkpoints, for the runs continued from the middle.
    mid=$((frames * (checkpoints / 2) / checkpoints))
    resumed="--frames $frames --script $script --continue $out/$name/a/split.wks"
    i=$((checkpoints / 2))
    while [ "$i" -le "$checkpoints" ]; do
        k=$((frames * i / checkpoints))
        resumed="$resumed --state $k:DIR/state-$k.json"
        [ "$k" = 0 ] || resumed="$resumed --frame $k:DIR/frame-$k.pgm"
        i=$((i + 1))
    done
    [ "$split" = 0 ] || args="$args --keep $mid:DIR/split.wks"
    args="$args --events DIR/events.txt"

    play() { # play SIDE ARGS COMMAND...
        side=$1
        how=$2
        shift 2
        dir=$out/$name/$side
        mkdir -p "$dir"
        status=0
        # shellcheck disable=SC2046
        "$@" $(echo "$how" | sed "s#DIR#$dir#g") > "$dir.stdout" 2>&1 || status=$?
        echo "$status" > "$dir.status"
    }
    play a "$args" "$ref" &
    reference=$!
    play b "$args" "$@"
    wait "$reference"
    # Both tools go on from the reference's kept game; a run that ended
    # before the middle has none, and its statuses say so already.
    if [ "$split" = 1 ] && [ -f "$out/$name/a/split.wks" ]; then
        play ra "$resumed" "$ref" &
        reference=$!
        play rb "$resumed" "$@"
        wait "$reference"
    fi

    sa=$(cat "$out/$name/a.status") sb=$(cat "$out/$name/b.status")
    result=identical
    if [ "$sa" != "$sb" ]; then
        result="DIFFERENT: exits $sa and $sb"
    elif [ "$sa" != 0 ] && [ "$sa" != 2 ]; then
        result="FAILED: both exit $sa (see $out/$name/a.stdout)"
    elif [ ! -s "$out/$name/a/events.txt" ]; then
        result="FAILED: no events written"
    else
        for f in "$out/$name"/a/* "$out/$name"/b/*; do
            b=$(basename "$f")
            if [ ! -f "$out/$name/a/$b" ] || [ ! -f "$out/$name/b/$b" ]; then
                result="DIFFERENT: $b written by one tool only"
            fi
        done
        for f in "$out/$name"/a/*; do
            b=$(basename "$f")
            [ -f "$out/$name/b/$b" ] || continue
            case "$b" in
            # The native tool compresses its PNGs with libpng and the node
            # tool stores them uncompressed: the pixels must agree.
            *.png)
                [ "$(python3 "$top/tests/web/pngpixels.py" "$f")" = \
                  "$(python3 "$top/tests/web/pngpixels.py" "$out/$name/b/$b")" ] ||
                    result="DIFFERENT: $b shows other pixels" ;;
            *)
                cmp -s "$f" "$out/$name/b/$b" || result="DIFFERENT: $b" ;;
            esac
        done
        # The continued runs: each file what the unbroken reference wrote.
        if [ "$split" = 1 ] && [ -f "$out/$name/a/split.wks" ]; then
            for side in ra rb; do
                [ "$(cat "$out/$name/$side.status")" = "$sa" ] ||
                    result="DIFFERENT: resumed by $side, exit $(cat "$out/$name/$side.status")"
                for f in "$out/$name/$side"/*; do
                    cmp -s "$f" "$out/$name/a/$(basename "$f")" ||
                        result="DIFFERENT: $(basename "$f") resumed by $side"
                done
            done
        fi
    fi
    [ "$result" = identical ] || failed=1
    last=$(ls "$out/$name/a" | sed -n 's/^state-\([0-9]*\)\.json$/\1/p' | sort -n | tail -1)
    sum=-
    [ -z "$last" ] || sum=$(sha256sum < "$out/$name/a/state-$last.json" | cut -d' ' -f1)
    printf '%-20s %6s  %-64s  %s\n' "$name" "${last:-0}" "$sum" "$result"
done

if [ $failed != 0 ]; then
    echo "compare_replays: the two tools play differently (outputs in $out)" >&2
    trap - EXIT
    exit 1
fi
echo "compare_replays: every replay gives the same bytes"
