#!/bin/sh
# Starts Wirekeep from the wirekeep/ folder beside this script. Everything the
# game keeps (SDL's settings, the log) stays inside that folder.
here=$(cd "$(dirname "$0")" && pwd)
game=$here/wirekeep
cd "$game" || exit 1

mkdir -p "$game/conf"
export XDG_CONFIG_HOME="$game/conf"
export XDG_DATA_HOME="$game/conf"
export WIREKEEP_DATA="$game/data"

# Pads SDL does not know can be described in gamecontrollerdb.txt here; a port
# manager's own mapping in SDL_GAMECONTROLLERCONFIG is passed on as it is.
[ -f "$game/gamecontrollerdb.txt" ] && export SDL_GAMECONTROLLERCONFIG_FILE="$game/gamecontrollerdb.txt"

# Full screen: the 320 x 240 picture at the largest whole factor that fits,
# centred (640 x 480 gives 2; 720 x 720 and 1280 x 720 give 3).
# WIREKEEP_EMULATOR runs the game in an emulator, e.g. "qemu-aarch64 -L SYSROOT"
# to try the package on another machine.
# shellcheck disable=SC2086
$WIREKEEP_EMULATOR "$game/wirekeep" --fullscreen > "$game/log.txt" 2>&1
status=$?
cat "$game/log.txt"
exit $status
