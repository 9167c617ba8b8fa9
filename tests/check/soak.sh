#!/bin/bash
# A soak of the desktop game: random keys (the game's but pure up and down,
# F12 for screenshots, F11 for full screen, Pause) and random window sizes,
# up to 32767 x 32767, sent to the game in a window on a virtual display (Xvfb, openbox), while it
# records a demo. Meant for the sanitizer build. A game that ends (the title's
# QUIT GAME) is started again. At the end: any sanitizer report fails the
# soak, every demo left must play in the replay tool, and no temporary file
# may be left beside the settings, the demos or the screenshots.
#
#   tests/check/soak.sh [GAME] [SECONDS] [REPLAY]
#       (default build-asan/wirekeep, 600, build/wirekeep-replay)
set -u
game=$(realpath "${1:-build-asan/wirekeep}")
seconds=${2:-600}
replay=$(realpath "${3:-build/wirekeep-replay}")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'kill $xvfb $wm 2>/dev/null; [ -n "${WIREKEEP_SOAK_KEEP:-}" ] || rm -rf "$work"' EXIT
export DISPLAY=:${WIREKEEP_CHECK_DISPLAY:-88} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_PICTURES_DIR=$work/pics WIREKEEP_DEBUG=1
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# SDL's own software renderer and window surface, so that Mesa is never
# loaded: its software GL (llvmpipe) under the sanitizers now and then
# crashes in its own compiled code as the window opens, and it takes seconds
# a frame in a large window.
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0}
export LSAN_OPTIONS=suppressions=$here/lsan-system.supp:print_suppressions=0
mkdir -p "$work/pics" "$work/demos"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
openbox >/dev/null 2>&1 & wm=$!
sleep 1

# No pure up or down (as tests/check/randomplay.py): they alone reach the title's
# QUIT GAME, and a soak of games that end at once plays little.
keys=(Left Right z x s a q w Return Tab space equal minus KP_4 KP_6 KP_7 KP_9 KP_1 KP_3)
end=$(($(date +%s) + seconds))
games=0 frames=0 presses=0 resizes=0
started=$(date +%s)
while [ "$(date +%s)" -lt "$end" ]; do
    games=$((games + 1))
    "$game" --record "$work/demos/demo$games.txt" 2> "$work/err$games" > /dev/null & pid=$!
    win=
    for i in $(seq 150); do
        win=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1)
        [ -n "$win" ] || ! kill -0 $pid 2>/dev/null && break
        sleep 0.2
    done
    while kill -0 $pid 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
        r=$((RANDOM % 100))
        if [ $r -lt 2 ]; then
            xdotool key --window "$win" F12 2>/dev/null
        elif [ $r -lt 3 ]; then
            xdotool key --window "$win" F11 2>/dev/null
        elif [ $r -lt 4 ]; then
            xdotool key --window "$win" Pause 2>/dev/null
        elif [ $r -lt 6 ]; then
            if [ $((RANDOM % 4)) = 0 ]; then w=32767 h=32767; else w=$((RANDOM % 1500 + 1)) h=$((RANDOM % 1200 + 1)); fi
            xdotool windowsize "$win" $w $h 2>/dev/null
            resizes=$((resizes + 1))
        else
            k=${keys[$((RANDOM % ${#keys[@]}))]}
            xdotool windowactivate "$win" keydown "$k" sleep 0.0$((RANDOM % 9 + 1)) keyup "$k" 2>/dev/null
        fi
        presses=$((presses + 1))
    done
    kill -TERM $pid 2>/dev/null
    wait $pid; status=$?
    n=$(sed -n 's/.*ended after \([0-9]*\) frames.*/\1/p' "$work/err$games" | tail -1)
    frames=$((frames + ${n:-0}))
    echo "game $games: status $status, ${n:-?} frames"
done
elapsed=$(($(date +%s) - started))

failed=0
# Any report of the sanitizers fails the soak, but for leaks whose every
# allocation is inside system libraries: a leak report is ours when one of
# its stack frames is in the game's own code.
ours=0 system=0
for e in "$work"/err*; do
    if grep -q -E "ERROR: AddressSanitizer|runtime error" "$e"; then
        grep -A30 -E "ERROR: AddressSanitizer|runtime error" "$e" | head -40
        ours=$((ours + 1))
    fi
    n=$(awk '/leak of/ { if (block != "") print block; block = "" }
             /leak of/, /^$/ { block = block $0 "\n" }
             END { if (block != "") print block }' "$e" | grep -c -E "/src/|/tools/|wirekeep")
    ours=$((ours + n))
    system=$((system + $(grep -c "leak of" "$e")))
done
system=$((system > 0 ? system : 0))
[ "$ours" = 0 ] || { echo "FAIL: $ours sanitizer reports of our own"; failed=1; }
echo "leak reports inside system libraries only: $system"
for d in "$work"/demos/demo*.txt; do
    [ -e "$d" ] || continue
    if ! SDL_VIDEODRIVER=dummy "$replay" --frames 1 --script "$d" 2> "$work/replayerr"; then
        echo "FAIL: $d does not play: $(cat "$work/replayerr")"
        failed=1
    fi
done
left=$(find "$work/config" "$work/pics" "$work/demos" -name '.*' -type f | wc -l)
[ "$left" = 0 ] || { echo "FAIL: $left temporary files left"; failed=1; }
echo "soak: $elapsed s, $games games, $frames frames, $presses presses, $resizes resizes," \
    "$(ls "$work/pics" | wc -l) screenshots, $(ls "$work/demos" | wc -l) demos; " \
    "$([ $failed = 0 ] && echo "no report" || echo FAILED)"
exit $failed
