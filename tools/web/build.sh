#!/bin/sh
# Builds Wirekeep for the browser with Debian's emscripten:
#   build-web/site/, exactly the files to publish: wirekeep.html (the page,
#     from src/platform/web/page/shell.html and page.js), wirekeep.js, .wasm, .data (the
#     sound effects), the music files, the icons, the web app manifest and
#     the service worker, and an index.html that opens the page
#   build-web-replay/wirekeep-replay.js, run as: node build-web-replay/wirekeep-replay.js ARGS
# Installs what it needs with apt-get when it is missing. The sound files are
# synthesised on this machine by tools/soundgen, built natively into
# build-web-host/ (or taken from $WIREKEEP_SOUNDS_DIR when that is set).
set -e
cd "$(dirname "$0")/../.."
JOBS=${JOBS:-2}

need=""
for p in emscripten nodejs cmake build-essential pkg-config libvorbis-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
# nodejs from another source than Debian's is fine as long as node is there.
case "$need" in *nodejs*) command -v node >/dev/null && need=$(echo "$need" | sed 's/ nodejs//') ;; esac
if [ -n "$need" ]; then
    echo "Installing:$need"
    SUDO=""
    [ "$(id -u)" = 0 ] || SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $need
fi

# The sound files, made on the host.
if [ -z "$WIREKEEP_SOUNDS_DIR" ]; then
    cmake -S tools/soundgen -B build-web-host -DCMAKE_BUILD_TYPE=Release -DWIREKEEP_TESTS=OFF \
        -DWIREKEEP_DATA_DIR="$PWD/build-web-host/data" -Wno-dev >/dev/null
    cmake --build build-web-host -j"$JOBS" --target wirekeep-sounds
    WIREKEEP_SOUNDS_DIR=$PWD/build-web-host/data
fi

# emscripten's JavaScript tools find Debian's node modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S tools/web -B build-web -DWIREKEEP_WEB_TARGET=page \
    -DWIREKEEP_SOUNDS_DIR="$WIREKEEP_SOUNDS_DIR" >/dev/null
cmake --build build-web -j"$JOBS"
emcmake cmake -S tools/web -B build-web-replay -DWIREKEEP_WEB_TARGET=replay >/dev/null
cmake --build build-web-replay -j"$JOBS"

# The icons, drawn by the desktop icon's code run in node.
node build-web-replay/wirekeep-icon.js build-web-replay/icon-192.png 192
node build-web-replay/wirekeep-icon.js build-web-replay/icon-512.png 512
node build-web-replay/wirekeep-icon.js build-web-replay/icon-320.png 320
python3 src/platform/web/page/makesite.py build-web/site build-web "$WIREKEEP_SOUNDS_DIR" \
    build-web-replay/icon-192.png build-web-replay/icon-512.png build-web-replay/icon-320.png

echo "Built build-web/site/ (publish that folder) and build-web-replay/wirekeep-replay.js"
