#!/bin/sh
# Unpacks build-handheld/wirekeep.zip, starts the game of the architecture
# named with the port's launcher under qemu on a virtual X display (Xvfb), in
# the root of Debian 11's C library and SDL 2 (tools/cross/handheld-build.sh
# makes it), takes a screenshot of the title, picks QUIT GAME with the
# keyboard, presses a key on the end screen and requires the game to have
# quit with status 0.
#
#   tests/cross/try-package.sh arm64|armhf   ->  build-handheld/try-ARCH/title.png
#
# tests/cross/check-package.sh is the stricter check: symbol versions, the
# libraries' resolution, a read-only folder, no sound, SELECT+START.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"
wirekeep_apt_install xvfb xdotool imagemagick unzip

case "$CROSS_ARCH" in
arm64) machine=aarch64 ;;
armhf) machine=armhf ;;
esac
zip=$PWD/build-handheld/wirekeep.zip
[ -f "$zip" ] || ./tools/cross/package.sh
dir=$PWD/build-handheld/try-$CROSS_ARCH
rm -rf "$dir"
mkdir -p "$dir/port"
(cd "$dir/port" && unzip -q "$zip")

wirekeep_xvfb_start "$dir"
trap wirekeep_xvfb_stop EXIT

SDL_AUDIODRIVER=dummy DEVICE_ARCH=$machine WIREKEEP_EMULATOR="$CROSS_QEMU -L $PWD/build-handheld-sysroot-$CROSS_ARCH/run" \
    "$dir/port/Wirekeep.sh" > "$dir/launcher.txt" 2>&1 &
game=$!

window=""
i=0
while [ -z "$window" ] && [ $i -lt 120 ]; do
    sleep 1
    i=$((i + 1))
    window=$(xdotool search --name Wirekeep 2>/dev/null | head -1 || true)
done
[ -n "$window" ] || { echo "no game window after $i s" >&2; cat "$dir/launcher.txt" >&2; exit 1; }
sleep 10
import -window root "$dir/title.png"
echo "window '$(xdotool getwindowname "$window")' after $i s; screenshot $dir/title.png"

# The game reads the keys once a frame: hold each one for a while.
press() {
    xdotool keydown "$1"
    sleep 0.5
    xdotool keyup "$1"
    sleep 1
}
# Going full screen may have made the window anew: find it again.
window=$(xdotool search --name Wirekeep 2>/dev/null | tail -1 || true)
[ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null || true
press Down
press z
sleep 3
press x
i=0
while kill -0 "$game" 2>/dev/null && [ $i -lt 30 ]; do
    sleep 1
    i=$((i + 1))
done
if kill -0 "$game" 2>/dev/null; then
    echo "the game did not quit" >&2
    exit 1
fi
wait "$game" && status=0 || status=$?
game=""
cat "$dir/launcher.txt"
[ "$status" = 0 ] || { echo "the launcher exited with status $status" >&2; exit 1; }
echo "$CROSS_ARCH package: started by its launcher, showed the title, quit with status 0"
