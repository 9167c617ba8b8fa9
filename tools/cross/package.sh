#!/bin/sh
# Packs the game for today's handhelds, in the folder layout their port
# managers use:
#
#   tools/cross/package.sh arm64|armhf  ->  build-handheld-ARCH/wirekeep-handheld-ARCH.zip
#
#   Wirekeep.sh               the launcher: starts the game from its folder
#   wirekeep/wirekeep         the game, for glibc 2.30 and later (tools/cross/handheld-build.sh)
#   wirekeep/libs/            sdl12-compat, the SDL 1.2 interface on the firmware's SDL 2
#   wirekeep/data/            its sound files
#   wirekeep/licences/        the licences of the libraries inside the game and in libs/
#   wirekeep/LICENSE          the game's licence
#   wirekeep/README.md        for players: installing, controls, what it needs
#   wirekeep/screenshot.png   made by the replay tool, under qemu
#   wirekeep/port.json        for the port manager: title, description, controls, genres
#
# Builds build-handheld-ARCH first (tools/cross/handheld-build.sh). The game
# asks the firmware for the C library and SDL 2 only; tools/cross/check-package.sh
# holds the zip to that.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"
[ "$CROSS_TARGET" = console ] && { echo "usage: $0 armhf|arm64" >&2; exit 2; }

wirekeep_apt_install zip patchelf
./tools/cross/handheld-build.sh "$CROSS_ARCH"
build=$PWD/build-handheld-$CROSS_ARCH
top=$PWD/build-handheld-sysroot-$CROSS_ARCH

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$CROSS_ARCH" in
arm64) machine=aarch64 cpu="ARMv8-A" ;;
armhf) machine=armhf cpu="ARMv7-A with NEON" ;;
esac

stage=$build/handheld
game=$stage/wirekeep
rm -rf "$stage"
mkdir -p "$game/data" "$game/libs" "$game/licences"

cp tools/cross/handheld/Wirekeep.sh "$stage/"
"$CROSS_TRIPLET-strip" -o "$game/wirekeep" "$build/wirekeep"
# sdl12-compat is found beside the game even when it is started without the launcher.
patchelf --set-rpath '$ORIGIN/libs' "$game/wirekeep"
"$CROSS_TRIPLET-strip" -o "$game/libs/libSDL-1.2.so.0" "$top/deps/libs/libSDL-1.2.so.0"
cp "$build"/data/*.wav "$build"/data/*.ogg "$game/data/"
cp "$top"/licences/*.txt "$game/licences/"
cp LICENSE "$game/LICENSE"

# The game beside its base at wave 1, drawn by the package's own replay tool
# on the firmware it is tried on.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$CROSS_QEMU" -L "$top/run" \
    -E LD_LIBRARY_PATH="$game/libs" "$build/wirekeep-replay" \
    --frames 520 --script tests/replays/scan-by-the-base.txt --png 520:"$game/screenshot.png"

# The newest glibc any file of the game asks for, for the README and port.json.
glibc=$(for f in "$game/wirekeep" "$game"/libs/*; do "$CROSS_TRIPLET-readelf" -V "$f"; done |
    sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p' | sort -t. -k1,1n -k2,2n | tail -1)
libraries=$(cd "$game/licences" && ls | sed 's/\.txt$//' | tr '\n' ' ')
sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$CROSS_ARCH/g" -e "s/@TRIPLET@/$CROSS_TRIPLET/g" \
    -e "s/@GLIBC@/$glibc/g" -e "s/@CPU@/$cpu/g" tools/cross/handheld/README.md > "$game/README.md"

cat > "$game/port.json" <<JSON
{
  "version": 4,
  "name": "wirekeep.zip",
  "items": ["Wirekeep.sh", "wirekeep/"],
  "items_opt": null,
  "attr": {
    "title": "Wirekeep",
    "porter": ["the Wirekeep developers"],
    "desc": "A wireframe tower-defence game: ninety-nine waves of mobs walk a winding road to your base across a 64 x 64 terrain map drawn in perspective. Raise turret mounts, buy MINIGUN, ANTIAIR, ARTILER, SLOWRAY and SNIPER turrets or fund-producing PLANTs, and sell them again; every mob that reaches the base costs one of your 20 lives. Version $version, free software under the MIT licence (wirekeep/LICENSE; the libraries it carries under their own, in wirekeep/licences/).",
    "desc_md": null,
    "inst": "Ready to run: the game and its sounds are all in the package. Controls: D-pad or left stick moves the cursor and chooses menu items; A or B confirms (build, buy, sell, choose); X and Y pick the next and previous turret in the BUY list; L1 and R1 change the cursor mode (SCAN, BUY, SELL, MAP, MENU); START confirms on the title and opens the options menu in play; hold SELECT and START together for one second to quit.",
    "inst_md": null,
    "genres": ["strategy"],
    "image": {"screenshot": "screenshot.png"},
    "rtr": true,
    "exp": false,
    "runtime": null,
    "store": [],
    "availability": "full",
    "reqs": [],
    "arch": ["$machine"],
    "min_glibc": "$glibc"
  }
}
JSON
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$game/port.json"

zip=$build/wirekeep-handheld-$CROSS_ARCH.zip
rm -f "$zip"
(cd "$stage" && zip -qr -X "$zip" Wirekeep.sh wirekeep)
echo "$zip: $(du -k "$zip" | cut -f1) KiB; carries $libraries"
unzip -l "$zip"
