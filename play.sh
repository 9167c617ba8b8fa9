#!/bin/sh
# Builds Wirekeep (installing what it needs on a fresh Debian machine) and plays it.
#   ./play.sh [GAME OPTIONS]   the game in a window
#   ./play.sh --web            the game in a web page, served on http://127.0.0.1:8000/
set -e
# The game runs in the folder it was started from, so that its relative
# names (--record demo.txt, --config, F12's pictures) land there; it finds
# its data beside itself.
start=$(pwd)
cd "$(dirname "$0")"
top=$(pwd)
if [ "$1" = "--web" ]; then
    tools/web/build.sh
    echo "Wirekeep is at http://127.0.0.1:8000/ (Ctrl+C stops the server)"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
fi
. ./tools/setup.sh
wirekeep_setup
# Only the game, its sound files and its icon: no tests, no benchmark.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_TESTS=OFF -DWIREKEEP_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target wirekeep wirekeep-sounds wirekeep-desktop-icon
cd "$start"
exec "$top/build/wirekeep" "$@"
