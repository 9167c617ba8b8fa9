#!/bin/sh
# Plays the real game in a window on a virtual display (Xvfb, with openbox as
# the window manager) and prints what a player would measure: the frame rate
# of each game speed over 10 s with the CPU time it takes (and the X
# server's), the resident memory at MEDIUM, the time from start to the first
# frame shown (the median of nine starts) with the libraries then loaded, and
# whether minimising stops the frames; figures only, none of them fails.
# Then it checks what a new player would meet:
# the pointer free again after full screen and back, the game playing on in
# silence without a sound device (and its recording replaying to the same
# last frame), the default window inside the screen's free area on a
# 1366 x 768 and a 1280 x 720 screen, frame included, and the window's
# smallest size; then the window's files and sizes: F12 writes
# a whole PNG (and names a folder it cannot write in), a window resized to
# 32767 x 32767 is survived and the settings are still saved, an 8K screen
# shows the picture (a factor above 16), a stop signal saves the settings,
# and a kept game is gone on with from the title by one key, also after
# Quit to OS. Needs $WIREKEEP_CHECK_PACKAGES (tools/setup.sh). Exits non-zero
# when a window case fails.
#
#   tests/check/desktopcheck.sh [GAME] [files]   (default build/wirekeep; "files":
#                                          the window cases only)
set -e
game=$(realpath "${1:-build/wirekeep}")
only=${2:-}
work=$(mktemp -d)
trap 'kill $xvfb $wm $xvfb2 $wm2 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:${WIREKEEP_CHECK_DISPLAY:-87} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state WIREKEEP_DEBUG=1
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
openbox >/dev/null 2>&1 & wm=$!
sleep 1
hz=$(getconf CLK_TCK)

# passes LOG: the last "N passes in T s" the game reported.
last() { grep passes "$1" | tail -1 | awk '{ print $2, $5 }'; }
cputicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# resident PID: its resident memory now and at the most.
resident() {
    awk '/VmRSS/ { r = $2 } /VmHWM/ { h = $2 }
         END { printf "resident %.1f MB (VmRSS), at the most %.1f MB (VmHWM)", r / 1024, h / 1024 }' "/proc/$1/status"
}
# libraries PID: how many shared libraries it has loaded, and which of them
# draw OpenGL.
libraries() {
    grep -o '/[^ ]*\.so[^ ]*' "/proc/$1/maps" | sort -u > "$work/libs"
    gl=$(grep -e libGL -e LLVM -e _dri "$work/libs" | xargs -r -n1 basename | tr '\n' ' ')
    echo "$(wc -l < "$work/libs") shared libraries; OpenGL: ${gl:-none}"
}

[ "$only" = files ] || for speed in 3 2 1 0; do
    name=$(echo "FASTEST FAST MEDIUM SLOW" | cut -d' ' -f$((speed + 1)))
    want=$(echo "75.0 42.9 30.0 23.1" | cut -d' ' -f$((speed + 1)))
    mkdir -p "$work/config/wirekeep"
    echo "speed = $speed" > "$work/config/wirekeep/wirekeep.ini"
    "$game" 2> "$work/err" > /dev/null & pid=$!
    sleep 3
    set -- $(last "$work/err"); n0=$1 t0=$2; c0=$(cputicks $pid); x0=$(cputicks $xvfb)
    sleep 10
    set -- $(last "$work/err"); n1=$1 t1=$2; c1=$(cputicks $pid); x1=$(cputicks $xvfb)
    [ "$speed" != 2 ] || memory=$(resident $pid)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$name (speed = $speed, want $want): $(echo "$n0 $t0 $n1 $t1 $c0 $c1 $hz $x0 $x1" |
        awk '{ printf "%.2f frames a second, CPU %.1f%% of a core (the X server %.1f%%)",
               ($3 - $1) / ($4 - $2), 100 * ($6 - $5) / $7 / ($4 - $2), 100 * ($9 - $8) / $7 / ($4 - $2) }')"
done
[ "$only" = files ] || echo "  at MEDIUM after 13 s: $memory"

# From start to the first frame shown, nine times from no settings (the
# default window); and what the game then has loaded.
[ "$only" = files ] || {
    times=
    for i in 1 2 3 4 5 6 7 8 9; do
        rm -rf "$work/config"
        t0=$(date +%s.%N)
        "$game" 2> "$work/err" > /dev/null & pid=$!
        for j in $(seq 200); do
            ! grep -q "first frame shown" "$work/err" || break
            sleep 0.02
        done
        t1=$(awk '/first frame shown/ { print $6 }' "$work/err")
        [ "$i" != 9 ] || loaded=$(libraries $pid)
        kill $pid; wait $pid 2>/dev/null || true
        [ -z "$t1" ] || times="$times $(echo "$t0 $t1" | awk '{ printf "%d", ($2 - $1) * 1000 }')"
    done
    set -- $(printf '%s\n' $times | sort -n)
    if [ $# = 9 ]; then
        echo "first frame after start: median $5 ms of 9 (least $1, most $9)"
    else
        echo "first frame after start: shown in $# of 9 starts ($*)"
    fi
    echo "  loaded: $loaded"
}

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

failures=0
if [ "$only" != files ]; then
check() { # check WHAT CONDITION...
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# grabbable: whether another X client can grab the pointer now.
grabbable() {
    python3 - <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
d = x.XOpenDisplay(None)
sys.exit(0 if x.XGrabPointer(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0) == 0 else 1)
PY
}

# The pointer after full screen and back.
rm -rf "$work/config"
"$game" 2> "$work/err" > /dev/null & pid=$!
sleep 3
win=$(xdotool search --sync --pid $pid | head -1)
before=$(xwininfo -id "$win" | awk '/Width|Height/ { printf "%s ", $2 }')
for i in 1 2; do xdotool key --window "$win" alt+Return; sleep 1.5; done
after=$(xwininfo -id "$win" | awk '/Width|Height/ { printf "%s ", $2 }')
check "after Alt+Enter twice another client can grab the pointer" grabbable
check "after full screen the window has its size again ($before-> $after)" [ "$before" = "$after" ]
kill $pid; wait $pid 2>/dev/null || true

# No sound device: one line, the game plays on, and its recording plays back
# to the same last frame.
SDL_AUDIODRIVER=nosuchdriver "$game" --record "$work/rec.txt" 2> "$work/err" > /dev/null & pid=$!
sleep 3
win=$(xdotool search --sync --pid $pid | head -1)
for k in Return Return Right Right Down z x Tab Tab; do xdotool key --window "$win" "$k"; sleep 0.3; done
sleep 1
kill -TERM $pid; wait $pid 2>/dev/null || true # SDL hands SIGTERM on as a closed window
said=$(grep -v -e "passes in" -e "ended after" -e "first frame shown" "$work/err" || true)
check "without sound one line: $said" [ "$(echo "$said" | wc -l)" = 1 ]
check "without sound the game played on" grep -q "ended after" "$work/err"
recorded=$(grep "ended after" "$work/err" || true)
"$game" --playback "$work/rec.txt" 2> "$work/err" > /dev/null
played=$(grep "ended after" "$work/err" || true)
echo "  recorded: $recorded"
echo "  played:   $played"
check "the recording plays back to the same frame" [ -n "$recorded" -a "$recorded" = "$played" ]

# The default window on smaller screens, and its smallest size.
fits() { # fits W H: the game's window, frame included, inside a fresh W x H screen
    outer=$DISPLAY
    export DISPLAY=:$((${WIREKEEP_CHECK_DISPLAY:-87} + 1))
    Xvfb "$DISPLAY" -screen 0 "$1x$2x24" >/dev/null 2>&1 & xvfb2=$!
    sleep 1
    openbox >/dev/null 2>&1 & wm2=$!
    sleep 1
    rm -rf "$work/config"
    "$game" 2> /dev/null > /dev/null & pid=$!
    sleep 3
    win=$(xdotool search --sync --pid $pid | head -1)
    set -- "$1" "$2" $(xwininfo -id "$win" | awk '/Absolute upper-left|Width|Height/ { print $NF }') \
        $(xprop -id "$win" _NET_FRAME_EXTENTS | tr -d , | awk '{ print $3, $4, $5, $6 }')
    sw=$1 sh=$2 x=$3 y=$4 w=$5 h=$6 left=$7 right=$8 top=$9 bottom=${10}
    echo "  $sw x $sh: window $w x $h at $x,$y, frame $left $right $top $bottom"
    inside=0
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$sw" ] &&
        [ $((y + h + bottom)) -le "$sh" ] && [ $((w % 320)) = 0 ] && [ $((w / 320 * 240)) = "$h" ] ||
        inside=1
    xdotool windowsize "$win" 200 150
    sleep 1
    small=$(xwininfo -id "$win" | awk '/Width|Height/ { printf "%s ", $2 }')
    echo "  resized to 200 x 150: $small"
    set -- $small
    held=0
    [ "$1" -ge 320 ] && [ "$2" -ge 240 ] || held=1
    kill $pid; wait $pid 2>/dev/null || true
    kill $wm2 $xvfb2; wait $wm2 $xvfb2 2>/dev/null || true
    export DISPLAY=$outer # the cases after these play on the first screen again
    return $((inside + 2 * held))
}
for screen in "1366 768" "1280 720"; do
    r=0
    fits $screen || r=$?
    check "on a ${screen% *} x ${screen#* } screen the window and its frame lie inside, at a whole factor" [ $((r & 1)) = 0 ]
    check "on a ${screen% *} x ${screen#* } screen a window resized to 200 x 150 is held at 320 x 240" [ $((r & 2)) = 0 ]
done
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

# The kept game, with the keyboard alone: a game played and ended by
# SIGTERM, started again and gone on with by one press of Return (START) on
# the title's CONTINUE, counting on from the kept frame; then left with Quit
# to OS from the options menu, and back in play, not in the menu.
press() { # press KEY: down long enough for a frame's poll to see it
    xdotool keydown --window "$win" "$1"; sleep 0.15; xdotool keyup --window "$win" "$1"; sleep 0.35
}
ended() { # the frame, mode and cursor mode the game ended with
    sed -n 's/^wirekeep: ended after \([0-9]*\) frames: mode \([0-9]\).*cursormode \([0-9]\).*/\1 \2 \3/p' "$work/err"
}
export XDG_STATE_HOME=$work/keep
start --config "$work/keep.ini"
press Return # NEW GAME
sleep 4
stop TERM
set -- $(ended) 0 0 0
kept=$1
check "a game ended by SIGTERM is kept (frame $1, mode $2)" \
    [ "$2" = 5 -a -s "$work/keep/wirekeep/kept.wks" ]
start --config "$work/keep.ini"
import -window "$win" "${WIREKEEP_CHECK_SHOT:-/tmp}/wirekeep-continue.png" 2>/dev/null || true
press Return # CONTINUE
sleep 2
stop TERM
set -- $(ended) 0 0 0
check "one press of Return on CONTINUE goes on with it, running (frame $1 after $kept)" \
    [ "$2" = 5 -a "$1" -gt $((kept + 30)) ]
kept=$1
start --config "$work/keep.ini"
press Return # CONTINUE
press Return # the options menu
for i in 1 2 3 4 5 6 7; do press Down; done
press z # Quit to OS: the end screen
stop TERM
set -- $(ended) 0 0 0
check "Quit to OS leaves for the end screen (mode $2)" [ "$2" = 6 ]
start --config "$work/keep.ini"
press Return # CONTINUE
sleep 1
stop TERM
set -- $(ended) 0 0 0
check "after Quit to OS the game goes on in play, in SCAN (mode $2, cursor mode $3, frame $1 after $kept)" \
    [ "$2" = 5 -a "$3" = 0 -a "$1" -gt "$kept" ]
export XDG_STATE_HOME=$work/state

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
# in the time; the game takes SDL's own software renderer on a server
# without a graphics card (as Xvfb is) and writes the window's pixels itself.
kill $xvfb $wm 2>/dev/null || true
sleep 1
Xvfb "$DISPLAY" -screen 0 7680x4320x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
openbox >/dev/null 2>&1 & wm=$!
sleep 1
start --config "$work/8k.ini" --fullscreen
sleep 12
import -display "$DISPLAY" -window root "$work/8k.png"
stop TERM
lit=$(convert "$work/8k.png" -threshold 1% -format "%[fx:mean]" info:)
echo "   8K full screen: $(identify -format %wx%h "$work/8k.png"), lit share $lit"
check "an 8K full screen shows the picture" awk "BEGIN { exit !($lit > 0.001) }"
convert "$work/8k.png" -resize 960x540 "${WIREKEEP_CHECK_SHOT:-/tmp}/wirekeep-8k.png" 2>/dev/null || true
exit $((failed + failures))
