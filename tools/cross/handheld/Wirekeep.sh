#!/bin/sh
# Starts Wirekeep from the wirekeep/ folder beside this script. What the game
# keeps (its settings, SDL's, the log, the game in progress) stays in that
# folder; where it cannot be written (a card mounted read-only), in
# $XDG_CONFIG_HOME/wirekeep (~/.config/wirekeep), else in /tmp/wirekeep-UID.
# The log's first line says where.
here=$(cd "$(dirname "$0")" && pwd)
game=$here/wirekeep
cd "$game" || exit 1

# Whether a folder can be made and written (root included: a read-only mount).
writable()
{
    mkdir -p "$1" 2>/dev/null && (: > "$1/.wirekeep-probe") 2>/dev/null &&
        rm -f "$1/.wirekeep-probe"
}

config=${XDG_CONFIG_HOME:-${HOME:+$HOME/.config}}
if writable "$game/conf"; then
    keep=$game/conf
    log=$game/log.txt
    where="in the game's folder"
elif [ -n "$config" ] && writable "$config/wirekeep"; then
    keep=$config
    log=$config/wirekeep/log.txt
    where="in $config/wirekeep: the game's folder $game cannot be written"
else
    keep=${TMPDIR:-/tmp}/wirekeep-$(id -u)
    mkdir -p "$keep" 2>/dev/null
    log=$keep/log.txt
    where="in $keep: neither the game's folder $game nor ${config:-a configuration folder} can be written"
fi
# The settings file goes to $XDG_CONFIG_HOME/wirekeep/wirekeep.ini.
export XDG_CONFIG_HOME="$keep"
export XDG_DATA_HOME="$keep"
# The game in progress, kept between runs: $XDG_STATE_HOME/wirekeep/resume.wks.
export XDG_STATE_HOME="$keep"
export WIREKEEP_DATA="$game/data"
# sdl12-compat comes with the game; SDL 2 and the C library are the firmware's.
export LD_LIBRARY_PATH="$game/libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# Pads SDL does not know can be described in gamecontrollerdb.txt here; a port
# manager's own mapping in SDL_GAMECONTROLLERCONFIG is passed on as it is.
[ -f "$game/gamecontrollerdb.txt" ] && export SDL_GAMECONTROLLERCONFIG_FILE="$game/gamecontrollerdb.txt"

# Full screen: the 320 x 240 picture at the largest whole factor that fits,
# centred (640 x 480 gives 2; 720 x 720 and 1280 x 720 give 3).
# WIREKEEP_EMULATOR runs the game in an emulator, e.g. "qemu-aarch64 -L SYSROOT"
# to try the package on another machine.
run()
{
    echo "Wirekeep: settings and log $where"
    # shellcheck disable=SC2086
    $WIREKEEP_EMULATOR "$game/wirekeep" --fullscreen 2>&1
    status=$?
    [ $status = 0 ] || echo "Wirekeep: the game stopped with status $status"
}
if (: > "$log") 2>/dev/null; then
    run > "$log" 2>&1
    cat "$log"
else
    run # nowhere to keep a log: what the game prints goes to the port manager
fi
exit $status
