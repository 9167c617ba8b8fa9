#!/bin/sh
# Plays the real game in a window on a virtual display (Xvfb, with openbox as
# the window manager) and prints what a player would measure: the frame rate
# of each game speed over 10 s with the CPU time it takes, and whether
# minimising stops the frames. Needs $WIREKEEP_CHECK_PACKAGES (tools/setup.sh).
#
#   tools/check/desktopcheck.sh [GAME]      (default build/wirekeep)
set -e
game=$(realpath "${1:-build/wirekeep}")
work=$(mktemp -d)
trap 'kill $xvfb $wm 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:${WIREKEEP_CHECK_DISPLAY:-87} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CONFIG_HOME=$work/config WIREKEEP_DEBUG=1
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
openbox >/dev/null 2>&1 & wm=$!
sleep 1
hz=$(getconf CLK_TCK)

# passes LOG: the last "N passes in T s" the game reported.
last() { grep passes "$1" | tail -1 | awk '{ print $2, $5 }'; }
cputicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for speed in 3 2 1 0; do
    name=$(echo "FASTEST FAST MEDIUM SLOW" | cut -d' ' -f$((speed + 1)))
    want=$(echo "75.0 42.9 30.0 23.1" | cut -d' ' -f$((speed + 1)))
    mkdir -p "$work/config/wirekeep"
    echo "speed = $speed" > "$work/config/wirekeep/wirekeep.ini"
    "$game" 2> "$work/err" > /dev/null & pid=$!
    sleep 3
    set -- $(last "$work/err"); n0=$1 t0=$2; c0=$(cputicks $pid)
    sleep 10
    set -- $(last "$work/err"); n1=$1 t1=$2; c1=$(cputicks $pid)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$name (speed = $speed, want $want): $(echo "$n0 $t0 $n1 $t1 $c0 $c1 $hz" |
        awk '{ printf "%.2f frames a second, CPU %.1f%%", ($3 - $1) / ($4 - $2), 100 * ($6 - $5) / $7 / ($4 - $2) }')"
done

# Minimised, no frames.
"$game" 2> "$work/err" > /dev/null & pid=$!
sleep 3
win=$(xdotool search --sync --pid $pid | head -1)
xdotool windowminimize "$win"
sleep 1
set -- $(last "$work/err"); n0=$1
sleep 5
set -- $(last "$work/err"); n1=$1
xdotool windowactivate "$win"
sleep 2
set -- $(last "$work/err"); n2=$1
kill $pid; wait $pid 2>/dev/null || true
echo "minimised for 5 s: $((n1 - n0)) frames; after coming back, frames again: $((n2 - n1)) in 2 s"
