#!/bin/bash
# PORTMASTER: wirekeep.zip, Wirekeep.sh
#
# Starts Wirekeep on a handheld, the way PortMaster's ports start: the
# firmware's control folder (control.txt) says where the ports are
# ($directory), which pad the handheld has ($sdl_controllerconfig), how to
# run as root ($ESUDO) and which helper gives the exit hotkey ($GPTOKEYB).
# The game is the one of the handheld's architecture ($DEVICE_ARCH):
# wirekeep/wirekeep.aarch64 or wirekeep/wirekeep.armhf, with its libraries
# in wirekeep/libs.aarch64 or wirekeep/libs.armhf.
#
# The port folder is /$directory/ports/wirekeep, wherever this script is
# (muOS keeps the launchers in another folder); where it is not there, the
# wirekeep/ folder beside this script. Without PortMaster at all the script
# starts the game from that folder alone.
#
# What the game keeps (its settings, the game in progress, the log) stays in
# the port folder; where that cannot be written (a card mounted read-only),
# in $XDG_CONFIG_HOME/wirekeep (~/.config/wirekeep), else in
# /tmp/wirekeep-UID. The log's first line says where.
#
# A stop signal to this script (the firmware's menu ending the port) is
# passed on to the game, which then ends as it does when it is quit: it
# keeps its game and its settings.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
    controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
    controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
    controlfolder="$XDG_DATA_HOME/PortMaster"
else
    controlfolder="/roms/ports/PortMaster"
fi

here=$(cd "$(dirname "$0")" && pwd)
if [ -f "$controlfolder/control.txt" ]; then
    # shellcheck disable=SC1091
    source "$controlfolder/control.txt"
    # shellcheck disable=SC1090
    [ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
    get_controls
    GAMEDIR="/$directory/ports/wirekeep"
    [ -d "$GAMEDIR" ] || GAMEDIR="$here/wirekeep"
else
    nopm="Wirekeep: no PortMaster ($controlfolder/control.txt); starting from $here/wirekeep"
    GAMEDIR="$here/wirekeep"
fi

# The architecture: PortMaster's word for it, else the machine's.
if [ -z "$DEVICE_ARCH" ]; then
    case "$(uname -m)" in
    aarch64 | arm64) DEVICE_ARCH=aarch64 ;;
    arm*) DEVICE_ARCH=armhf ;;
    *) DEVICE_ARCH=$(uname -m) ;;
    esac
fi
game="$GAMEDIR/wirekeep.$DEVICE_ARCH"

cd "$GAMEDIR" || {
    echo "Wirekeep: no port folder $GAMEDIR${nopm:+ ($nopm)}"
    exit 1
}

# Whether a folder can be made and written (root included: a read-only mount).
writable()
{
    mkdir -p "$1" 2>/dev/null && (: > "$1/.wirekeep-probe") 2>/dev/null &&
        rm -f "$1/.wirekeep-probe"
}

config=${XDG_CONFIG_HOME:-${HOME:+$HOME/.config}}
if writable "$GAMEDIR/conf"; then
    keep="$GAMEDIR/conf"
    log="$GAMEDIR/log.txt"
    where="in the game's folder"
elif [ -n "$config" ] && writable "$config/wirekeep"; then
    keep="$config"
    log="$config/wirekeep/log.txt"
    where="in $config/wirekeep: the game's folder $GAMEDIR cannot be written"
else
    keep="${TMPDIR:-/tmp}/wirekeep-$(id -u)"
    mkdir -p "$keep" 2>/dev/null
    log="$keep/log.txt"
    where="in $keep: neither the game's folder $GAMEDIR nor ${config:-a configuration folder} can be written"
fi
# What this script and the game print goes to the log, and on to the firmware.
if (: > "$log") 2>/dev/null; then
    exec > >(tee "$log") 2>&1
fi
echo "Wirekeep: settings and log $where"
[ -z "$nopm" ] || echo "$nopm"

# The settings file goes to $XDG_CONFIG_HOME/wirekeep/wirekeep.ini.
export XDG_CONFIG_HOME="$keep"
export XDG_DATA_HOME="$keep"
# The game in progress, kept between runs: $XDG_STATE_HOME/wirekeep/kept.wks.
export XDG_STATE_HOME="$keep"
export WIREKEEP_DATA="$GAMEDIR/data"
# sdl12-compat comes with the game; SDL 2 and the C library are the firmware's.
export LD_LIBRARY_PATH="$GAMEDIR/libs.$DEVICE_ARCH${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# The handheld's pad as the firmware describes it, then any pads described in
# wirekeep/gamecontrollerdb.txt (SDL's format). A pad neither names is given
# the game's default layout (README.md).
[ -n "$sdl_controllerconfig" ] && export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
if [ -f "$GAMEDIR/gamecontrollerdb.txt" ]; then
    SDL_GAMECONTROLLERCONFIG="${SDL_GAMECONTROLLERCONFIG:+$SDL_GAMECONTROLLERCONFIG
}$(grep -v '^#' "$GAMEDIR/gamecontrollerdb.txt")"
    export SDL_GAMECONTROLLERCONFIG
fi

if [ ! -f "$game" ]; then
    echo "Wirekeep: no game for this handheld's architecture ($DEVICE_ARCH): $game"
    exit 1
fi
# A card written from another system may have lost the game's mode.
[ -x "$game" ] || $ESUDO chmod +x "$game" 2>/dev/null

# The firmware's exit hotkey (SELECT+START on most handhelds) ends the game
# as a stop signal does. The game reads the pad itself: wirekeep.gptk gives
# none of the pad's buttons a key.
if [ -n "$GPTOKEYB" ]; then
    $GPTOKEYB "wirekeep.$DEVICE_ARCH" -c "$GAMEDIR/wirekeep.gptk" &
fi
declare -F pm_platform_helper > /dev/null && pm_platform_helper "$game"

# Full screen: the 320 x 240 picture at the largest whole factor that fits,
# centred (2 on 640 x 480 and 720 x 720, 3 on 1280 x 720).
# WIREKEEP_EMULATOR runs the game in an emulator, e.g. "qemu-aarch64 -L ROOT",
# to try the package on another machine.
# shellcheck disable=SC2086
$WIREKEEP_EMULATOR "$game" --fullscreen &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null' TERM INT HUP
wait "$pid"
status=$?
# A signal ends the wait before the game has ended: wait again for its status.
while kill -0 "$pid" 2>/dev/null; do
    wait "$pid"
    status=$?
done
trap - TERM INT HUP
[ "$status" = 0 ] || echo "Wirekeep: the game stopped with status $status"

declare -F pm_finish > /dev/null && pm_finish
exit "$status"
