#!/bin/sh
# Plays the real game in a window on a virtual display (Xvfb, with openbox as
# the window manager) and prints what a player would measure: the frame rate
# of each game speed over 10 s with the CPU time it takes, and whether
# minimising stops the frames. Then it checks what a new player would meet:
# the pointer free again after full screen and back, the game playing on in
# silence without a sound device (and its recording replaying to the same
# last frame), the default window inside the screen's free area on a
# 1366 x 768 and a 1280 x 720 screen, frame included, and the window's
# smallest size. Each check prints ok or FAIL; the status is the number of
# failures. Needs $WIREKEEP_CHECK_PACKAGES (tools/setup.sh).
#
#   tools/desktopcheck.sh [GAME]      (default build/wirekeep)
set -e
game=$(realpath "${1:-build/wirekeep}")
work=$(mktemp -d)
trap 'kill $xvfb $wm $xvfb2 $wm2 2>/dev/null || true; rm -rf "$work"' EXIT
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
    # Measured from the first report on, however long a loaded machine takes to get there.
    for i in $(seq 50); do grep -q passes "$work/err" && break; sleep 0.2; done
    sleep 2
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

failures=0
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
said=$(grep -v -e "passes in" -e "ended after" "$work/err" || true)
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
    return $((inside + 2 * held))
}
for screen in "1366 768" "1280 720"; do
    r=0
    fits $screen || r=$?
    check "on a ${screen% *} x ${screen#* } screen the window and its frame lie inside, at a whole factor" [ $((r & 1)) = 0 ]
    check "on a ${screen% *} x ${screen#* } screen a window resized to 200 x 150 is held at 320 x 240" [ $((r & 2)) = 0 ]
done
exit $failures
