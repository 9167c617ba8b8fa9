#!/bin/sh
# Plays every script in tests/replays/ with the native replay tool (build/)
# and with the ARM one (build-ARCH/, under qemu), and requires the outputs to
# be the same bytes: the game state as JSON and the frame as PGM at every
# sixteenth of the run, and the log of sounds, music and modes.
#
#   tools/cross/compare.sh armhf|arm64|console
#
# Each script is played for its own length plus 100 frames; a script that
# quits ends sooner, and then both builds must stop after the same frame.
# Prints the SHA-256 of the last state written on each side.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"

[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target wirekeep-replay wirekeep-sounds -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null
[ -f "$CROSS_BUILD/CMakeCache.txt" ] || ./tools/cross/build.sh "$CROSS_TARGET"
cmake --build "$CROSS_BUILD" --target wirekeep-replay -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out=$CROSS_BUILD/compare
rm -rf "$out"
failed=0
printf '%-20s %6s %6s  %-64s  %s\n' script frames last "sha256 of the last state ($CROSS_ARCH = native)" result

for script in tests/replays/*.txt; do
    name=$(basename "$script" .txt)
    # The script's length: the sum of the counts that begin its lines.
    len=$(sed 's/#.*//' "$script" | awk 'NF { n += $1 } END { print n + 0 }')
    frames=$((len + 100))
    step=$((frames / 16))
    [ "$step" -ge 1 ] || step=1

    play() { # play TOOL... DIR
        dir=$1
        shift
        mkdir -p "$dir"
        args="--frames $frames --script $script --events $dir/events.txt"
        k=0
        while [ "$k" -le "$frames" ]; do
            args="$args --state $k:$dir/state-$k.json --frame $k:$dir/frame-$k.pgm"
            if [ "$k" -lt "$frames" ] && [ $((k + step)) -gt "$frames" ]; then
                k=$frames
            else
                k=$((k + step))
            fi
        done
        # A run that ends the game before the last frame exits 2, naming the
        # outputs it never reached: both sides must end alike. What the tool
        # says names its own folder, so it stays beside the compared files.
        # shellcheck disable=SC2086
        status=0
        "$@" $args > "$dir.stdout" 2>&1 || status=$?
        echo "$status" > "$dir.status"
    }

    play "$out/$name/native" build/wirekeep-replay &
    native=$!
    play "$out/$name/$CROSS_ARCH" wirekeep_cross_run "$CROSS_BUILD/wirekeep-replay"
    wait "$native"
    sn=$(cat "$out/$name/native.status") sa=$(cat "$out/$name/$CROSS_ARCH.status")
    if [ "$sn" != "$sa" ] || { [ "$sn" != 0 ] && [ "$sn" != 2 ]; }; then
        echo "$name: the native replay tool exits $sn, the $CROSS_ARCH one $sa" >&2
        failed=1
    fi

    last=$(ls "$out/$name/native" | sed -n 's/^state-\([0-9]*\)\.json$/\1/p' | sort -n | tail -1)
    a=$(sha256sum < "$out/$name/native/state-$last.json" | cut -d' ' -f1)
    b=$(sha256sum < "$out/$name/$CROSS_ARCH/state-$last.json" 2>/dev/null | cut -d' ' -f1)
    if diff -r "$out/$name/native" "$out/$name/$CROSS_ARCH" > "$out/$name/diff.txt"; then
        result="identical ($(ls "$out/$name/native" | wc -l) files)"
    else
        result="DIFFERENT: see $out/$name/diff.txt"
        failed=1
    fi
    [ "$a" = "$b" ] || b="$b (native $a)"
    printf '%-20s %6s %6s  %-64s  %s\n' "$name" "$frames" "$last" "$b" "$result"
done

if [ "$failed" != 0 ]; then
    echo "The $CROSS_ARCH build plays differently from the native one." >&2
    exit 1
fi
echo "$CROSS_ARCH plays every replay exactly as the native build does."
