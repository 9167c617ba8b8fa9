#!/bin/sh
# The browser build's checks, run by ./test.sh --all (which installs emscripten,
# node and chromium): builds the page and the node replay tool (reusing the native
# build's sound files), compares the node tool with the native one on every
# replay script and on the table of odd inputs, then checks the page in headless
# chromium.
set -e
cd "$(dirname "$0")/../.."
[ -x build/wirekeep-replay ] || { echo "build the native tree (build/) first" >&2; exit 2; }
if [ -f build/data/Click.wav ]; then
    WIREKEEP_SOUNDS_DIR=$PWD/build/data tools/web/build.sh
else
    tools/web/build.sh
fi
tests/web/replaytest.sh build/wirekeep-replay build-web-replay/wirekeep-replay.js build-web-test/replays
# The odd inputs the native tool refuses (its suite plays the same table),
# refused by the node one the same way, at once.
tests/check/oddinputs.sh node build-web-replay/wirekeep-replay.js
node tests/web/pagetest.js --page build-web/site --replay build/wirekeep-replay --out build-web-test/page
