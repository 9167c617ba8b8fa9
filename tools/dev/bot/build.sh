#!/bin/sh
# Builds build/bot/wirekeep-bot: the game's own code on the null platform
# (no SDL: the frame stays in memory, nothing is heard) with the bot in
# tools/dev/bot/bot.cpp driving the controller. Objects are kept in build/bot/
# and rebuilt only when their source is newer.
#
#   tools/dev/bot/build.sh && build/bot/wirekeep-bot > tests/replays/long-game.txt
set -e
cd "$(dirname "$0")/../../.."
out=build/bot
mkdir -p "$out/obj"
CXX=${CXX:-g++}
flags="-std=c++20 -O2 -Wall -Wextra -Wshadow -Wno-unused-parameter -Werror -Isrc"

sources=$(ls src/core/*.cpp src/raster/*.cpp src/zl/*.cpp src/world/*.cpp src/enemies/*.cpp \
             src/player/*.cpp src/title/*.cpp src/game/*.cpp src/tables/*.cpp \
             src/platform/null/*.cpp src/platform/i_console.cpp tools/dev/bot/bot.cpp |
          grep -v '^src/game/main\.cpp$')

objs=""
for s in $sources; do
    o="$out/obj/$(echo "$s" | tr / _).o"
    objs="$objs $o"
    if [ ! -f "$o" ] || [ "$s" -nt "$o" ] || [ -n "$(find src -name '*.h' -newer "$o" | head -1)" ]; then
        echo "  $s" >&2
        $CXX $flags -c "$s" -o "$o"
    fi
done
$CXX -o "$out/wirekeep-bot" $objs
echo "built $out/wirekeep-bot" >&2
