#!/bin/sh
# A game left and come back to, as a player does it: the real game in a
# window under Xvfb with openbox, driven with keys, each run recording its
# presses, and every kept game compared byte for byte with the replay tool's
# kept game of the same presses played straight through.
#
#   1. NEW GAME, play with keys, close the window: the kept game is the
#      straight replay's at the frame the game ended on;
#   2. start again with --continue (a demo being recorded, the title offers
#      no CONTINUE: the demo must start as the replay tool starts): the game
#      goes on at that frame (the picture is saved as continued.png); play on,
#      SIGTERM: kept as the straight replay of both runs' presses has it;
#   3. start again, play until a wave starts (the kept file changes), then
#      SIGKILL: the next start is at that wave's start, as the straight
#      replay of all four runs has it.
#
#   tests/check/resumecheck.sh [GAME [REPLAY_TOOL [OUT_DIR]]]
#
# Defaults: build/wirekeep, build/wirekeep-replay, a temporary folder. Needs
# $WIREKEEP_CHECK_PACKAGES (tools/setup.sh). Exits non-zero when a kept game
# is not the one the replay tool plays.
set -e
game=$(realpath "${1:-build/wirekeep}")
replay=$(realpath "${2:-build/wirekeep-replay}")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")
trap 'kill $xvfb $wm 2>/dev/null || true' EXIT
export DISPLAY=:${WIREKEEP_CHECK_DISPLAY:-88} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" WIREKEEP_DEBUG=1
rm -rf "$work/config" "$work/state"
mkdir -p "$work/config/wirekeep"
# FASTEST, so that a wave comes within half a minute.
echo "speed = 3" > "$work/config/wirekeep/wirekeep.ini"
kept=$work/state/wirekeep/kept.wks
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
openbox >/dev/null 2>&1 & wm=$!
sleep 1
failed=0

press() { # press KEY SECONDS...: each key held for its time
    while [ $# -gt 1 ]; do
        xdotool keydown --window "$win" "$1"; sleep "$2"; xdotool keyup --window "$win" "$1"
        sleep 0.2
        shift 2
    done
}
start() { # start RUN [ARG...]: the game recording RUN.txt
    run=$1
    shift
    "$game" --record "$work/$run.txt" "$@" 2> "$work/$run.err" > /dev/null & pid=$!
    win=$(xdotool search --sync --pid $pid | head -1)
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    sleep 1.5
}
frames() { sed -n 's/^wirekeep: ended after \([0-9]*\) frames.*/\1/p' "$work/$1.err"; }
# The polls of a recorded run, without its directives and, for a continued
# run, without the line that stands for the frames before it.
polls() { grep -v '^#' "$1" | grep -v 'the frames before it'; }
same() { # same WHAT FILE SCRIPT FRAMES: FILE is the straight replay's keptgame
    "$replay" --frames "$4" --script "$3" --keep "$4:$work/straight.wks" \
        --png "$4:$work/$1-straight.png" > /dev/null
    if cmp -s "$2" "$work/straight.wks"; then
        echo "$1: the kept game is the straight replay's at frame $4, byte for byte"
    else
        echo "$1: FAILED: the kept game differs from the straight replay's at frame $4"
        failed=1
    fi
}

# 1. New game, play, close the window.
start one
press z 0.2
sleep 1
press Right 0.6 Down 0.4 z 0.2 Down 0.3 z 0.2 Left 0.5 Up 0.3 x 0.2
# Over 600 frames in all: the game reports its passes every second.
i=0
passes() { grep passes "$work/one.err" | tail -1 | awk '{ print $2 + 0 }'; }
while [ "$(passes)" -lt 650 ] && [ $i -lt 120 ]; do
    sleep 0.5
    i=$((i + 1))
done
xdotool key --window "$win" alt+F4
wait $pid || { echo "closing the window: exit status $?"; failed=1; }
n1=$(frames one)
cp "$kept" "$work/one.wks"
same "closed window" "$kept" "$work/one.txt" "$n1"

# 2. Back at that frame; play on, SIGTERM.
start two --continue "$kept"
import -window root "$work/resumed.png"
press Right 0.5 z 0.2 Up 0.4 z 0.2
sleep 2
kill -TERM $pid
wait $pid || { echo "SIGTERM: exit status $?"; failed=1; }
n2=$(frames two)
{ cat "$work/one.txt"; polls "$work/two.txt"; } > "$work/straight-two.txt"
same "SIGTERM" "$kept" "$work/straight-two.txt" "$n2"

# 3. Back, on until a wave starts, then SIGKILL.
cp "$kept" "$work/before-wave.wks"
start three --continue "$kept"
i=0
while cmp -s "$kept" "$work/before-wave.wks" && [ $i -lt 120 ]; do
    sleep 0.5
    i=$((i + 1))
done
# Whole lines of the demo reach its file at least once a second.
sleep 1.5
kill -KILL $pid
wait $pid 2>/dev/null || true
# Killed: the demo is its temporary file, whole up to its last line.
demo3=$(ls "$work"/.three.txt.* | head -1)
start four --continue "$kept"
kill -TERM $pid
wait $pid || true
n4=$(frames four)
{ cat "$work/one.txt"; polls "$work/two.txt"; polls "$demo3"; polls "$work/four.txt"; } > "$work/straight-four.txt"
same "SIGKILL after a wave start" "$kept" "$work/straight-four.txt" "$n4"
echo "frames: closed at $n1, SIGTERM at $n2, back at the wave's start at $n4 (a wave starts every ~1500)"
echo "the picture at the second start: $work/resumed.png"
exit $failed
