#!/bin/sh
# Builds build/wirekeep-bot: the game's own code on the null platform (no
# SDL: the frame stays in memory, nothing is heard) with the bot in
# tools/dev/bot/bot.cpp driving the controller. It is a target of the main CMake
# build (wirekeep-bot, from the same source lists as every other program).
#
#   tools/dev/bot/build.sh && build/wirekeep-bot > tests/replays/long-game.txt
set -e
cd "$(dirname "$0")/../../.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j"${JOBS:-2}" --target wirekeep-bot
