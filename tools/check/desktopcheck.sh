#!/bin/sh
# Plays the real game in a window on a virtual display (Xvfb, with openbox as
# the window manager) and prints what a player would measure: the frame rate
# of each game speed over 10 s with the CPU time it takes, and whether
# minimising stops the frames; then the window's files and sizes: F12 writes
# a whole PNG (and names a folder it cannot write in), a window resized to
# 32767 x 32767 is survived and the settings are still saved, an 8K screen
# shows the picture (a factor above 16), and a stop signal saves the
# settings. Needs $WIREKEEP_CHECK_PACKAGES (tools/setup.sh). Exits non-zero
# when a window case fails.
#
#   tools/check/desktopcheck.sh [GAME] [files]   (default build/wirekeep; "files":
#                                          the window cases only)
set -e
game=$(realpath "${1:-build/wirekeep}")
only=${2:-}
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

[ "$only" = files ] || for speed in 3 2 1 0; do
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

if [ "$only" != files ]; then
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
fi

# The window's files and sizes.
failed=0
check() { # check WHAT CONDITION...: prints ok or FAIL
    what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}
# start ARGS...: the game in the background; waits for its window.
start() {
    "$game" "$@" 2> "$work/err" > "$work/out" & pid=$!
    win=
    for i in $(seq 100); do
        win=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1) || true
        [ -z "$win" ] || break
        sleep 0.2
    done
    sleep 1
}
# stop SIGNAL: sends it and waits; $status is the game's exit status.
stop() {
    kill -"$1" $pid
    status=0; wait $pid || status=$?
}
alive() { kill -0 $pid 2>/dev/null; }

# F12: a whole PNG, nothing beside it; a folder that is not there is named.
mkdir -p "$work/pics"
export XDG_PICTURES_DIR=$work/pics
start --config "$work/f12.ini"
xdotool windowactivate --sync "$win" key F12
sleep 1
stop TERM
shot=$(ls "$work/pics" | head -1)
check "F12 wrote one whole PNG and nothing else" \
    [ "$(ls -A "$work/pics" | wc -l)" = 1 -a -n "$shot" ]
check "the PNG is 320 x 240" [ "$(identify -format %wx%h "$work/pics/$shot" 2>/dev/null)" = 320x240 ]
export XDG_PICTURES_DIR=$work/nosuch
start --config "$work/f12.ini"
xdotool windowactivate --sync "$win" key F12
sleep 1
stop TERM
check "F12 into a missing folder names it with the reason" \
    grep -q "no screenshot: can't write in the folder $work/nosuch: No such file or directory" "$work/err"
unset XDG_PICTURES_DIR

# A window resized to 32767 x 32767: held to the screen, the game plays on
# and saves its settings when it ends.
rm -f "$work/big.ini"
start --config "$work/big.ini"
xdotool windowsize "$win" 32767 32767
sleep 2
check "a 32767 x 32767 resize is survived" alive
geom=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
echo "   window after the resize: $geom"
stop TERM
check "and the settings are saved after it (status $status)" [ "$status" = 0 -a -s "$work/big.ini" ]

# Every stop signal saves the settings.
for sig in TERM HUP INT; do
    rm -f "$work/sig.ini"
    start --config "$work/sig.ini"
    stop $sig
    check "SIG$sig saves the settings (status $status)" [ "$status" = 0 -a -s "$work/sig.ini" ]
done

# The usual settings file a FIFO: a warning, the defaults, no hang.
mkdir -p "$work/fifo/wirekeep"
mkfifo "$work/fifo/wirekeep/wirekeep.ini"
XDG_CONFIG_HOME=$work/fifo
start
check "a FIFO as the settings file gives a warning and the game runs" \
    grep -q "is not a regular file (a pipe); using the defaults" "$work/err"
stop TERM
XDG_CONFIG_HOME=$work/config

# An 8K screen, full screen: the picture at factor 18, not black. Mesa's
# software GL on Xvfb takes seconds a frame at this size and shows nothing
# in the time; SDL's own software renderer and window surface a quarter of a
# second.
kill $xvfb $wm 2>/dev/null || true
sleep 1
Xvfb "$DISPLAY" -screen 0 7680x4320x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
openbox >/dev/null 2>&1 & wm=$!
sleep 1
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
start --config "$work/8k.ini" --fullscreen
sleep 12
import -display "$DISPLAY" -window root "$work/8k.png"
stop TERM
lit=$(convert "$work/8k.png" -threshold 1% -format "%[fx:mean]" info:)
echo "   8K full screen: $(identify -format %wx%h "$work/8k.png"), lit share $lit"
check "an 8K full screen shows the picture" awk "BEGIN { exit !($lit > 0.001) }"
convert "$work/8k.png" -resize 960x540 "${WIREKEEP_CHECK_SHOT:-/tmp}/wirekeep-8k.png" 2>/dev/null || true
exit $failed
