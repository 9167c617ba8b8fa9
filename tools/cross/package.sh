#!/bin/sh
# Packs the game for today's handhelds as one PortMaster port for 64- and
# 32-bit ARM alike, in the two shapes PortMaster knows:
#
#   tools/cross/package.sh [arm64] [armhf]   (both when none is named, or
#                                             those in WIREKEEP_PACKAGE_ARCHS)
#
#   build-handheld/port/wirekeep/   the submission folder, as PortMaster's
#                                   repository keeps its ports (ports/wirekeep/)
#   build-handheld/wirekeep.zip     the zip a player installs, made from it as
#                                   PortMaster's release build makes it
#
# The submission folder:
#
#   Wirekeep.sh                 the launcher (src/platform/handheld/Wirekeep.sh)
#   port.json                   for PortMaster: title, description, controls, genre,
#                               architectures, items
#   README.md                   for players (src/platform/handheld/README.md)
#   screenshot.png              the game beside its base, 640 x 480, drawn by the
#                               package's own replay tool under qemu
#   gameinfo.xml                for the firmware's game list
#   wirekeep/wirekeep.aarch64   the game for each architecture, for glibc 2.30 and
#   wirekeep/wirekeep.armhf     later (tools/cross/handheld-build.sh)
#   wirekeep/libs.aarch64/      sdl12-compat, the SDL 1.2 interface on the
#   wirekeep/libs.armhf/        firmware's SDL 2, for each architecture
#   wirekeep/data/              the sound files (the same for both)
#   wirekeep/wirekeep.gptk      for PortMaster's exit hotkey helper: no keys
#   wirekeep/licenses/          the game's licence and those of every library
#                               inside the games and in libs.*/
#
# tools/cross/portmaster.py holds the folder to the rules of PortMaster's
# release build (its --do-check) and makes the zip; tests/cross/check-package.sh
# holds the zip to what a firmware offers.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh

archs=${*:-${WIREKEEP_PACKAGE_ARCHS:-arm64 armhf}}
wirekeep_apt_install zip patchelf imagemagick python3
for arch in $archs; do
    wirekeep_cross_arch "$arch"
    [ "$CROSS_TARGET" = console ] && { echo "usage: $0 [arm64] [armhf]" >&2; exit 2; }
    ./tools/cross/handheld-build.sh "$arch"
done

out=$PWD/build-handheld
port=$out/port/wirekeep
game=$port/wirekeep
rm -rf "$out/port"
mkdir -p "$game/data" "$game/licenses"

portarchs=""
glibc=0
for arch in $archs; do
    wirekeep_cross_arch "$arch"
    build=$PWD/build-handheld-$arch
    top=$PWD/build-handheld-sysroot-$arch
    case "$arch" in
    arm64) machine=aarch64 ;;
    armhf) machine=armhf ;;
    esac
    portarchs="$portarchs${portarchs:+, }\"$machine\""
    "$CROSS_TRIPLET-strip" -o "$game/wirekeep.$machine" "$build/wirekeep"
    # sdl12-compat is found beside the game even when it is started without the launcher.
    patchelf --set-rpath "\$ORIGIN/libs.$machine" "$game/wirekeep.$machine"
    mkdir -p "$game/libs.$machine"
    "$CROSS_TRIPLET-strip" -o "$game/libs.$machine/libSDL-1.2.so.0" "$top/deps/libs/libSDL-1.2.so.0"
    cp "$top"/licences/*.txt "$game/licenses/"
    # The newest glibc any file of the game asks for, for port.json.
    for f in "$game/wirekeep.$machine" "$game/libs.$machine"/*; do
        "$CROSS_TRIPLET-readelf" -V "$f" | sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p'
    done > "$out/glibc-$machine.txt"
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
done
glibc=$(cat "$out"/glibc-*.txt | sort -t. -k1,1n -k2,2n | tail -1)
first=$(echo "$archs" | cut -d' ' -f1)
firstbuild=$PWD/build-handheld-$first
cp "$firstbuild"/data/*.wav "$firstbuild"/data/*.ogg "$game/data/"
cp LICENSE "$game/licenses/LICENSE.wirekeep.txt"
cp src/platform/handheld/Wirekeep.sh "$port/Wirekeep.sh"
chmod +x "$port/Wirekeep.sh"
cp src/platform/handheld/wirekeep.gptk "$game/wirekeep.gptk"
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" src/platform/handheld/README.md > "$port/README.md"

# The game beside its base at wave 1, drawn by the package's own replay tool
# on the firmware it is tried on, at twice its size (PortMaster asks for at
# least 640 x 480), every pixel doubled.
wirekeep_cross_arch "$first"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$CROSS_QEMU" -L "$PWD/build-handheld-sysroot-$first/run" \
    -E LD_LIBRARY_PATH="$PWD/build-handheld-sysroot-$first/deps/libs" "$firstbuild/wirekeep-replay" \
    --frames 520 --script tests/replays/scan-by-the-base.txt --png 520:"$out/screenshot-320.png"
convert "$out/screenshot-320.png" -scale 200% "$port/screenshot.png"

desc="A wireframe tower-defence game: ninety-nine waves of mobs walk a winding road to your base across a 64 x 64 terrain map drawn in perspective. Raise turret mounts, buy MINIGUN, ANTIAIR, ARTILER, SLOWRAY and SNIPER turrets or fund-producing PLANTs, and sell them again; every mob that reaches the base costs one of your 20 lives."
cat > "$port/port.json" <<JSON
{
    "version": 4,
    "name": "wirekeep.zip",
    "items": [
        "Wirekeep.sh",
        "wirekeep"
    ],
    "items_opt": null,
    "attr": {
        "title": "Wirekeep",
        "porter": [
            "the Wirekeep developers"
        ],
        "desc": "$desc Version $version, free software under the MIT licence.",
        "desc_md": null,
        "inst": "Ready to run: the game and its sounds are all in the port. Controls: D-pad or left stick moves the cursor and chooses menu items; A or B confirms (build, buy, sell, choose); X and Y pick the next and previous turret in the BUY list; L1 and R1 change the cursor mode (SCAN, BUY, SELL, MAP, MENU); START confirms on the title and opens the options menu in play; hold SELECT and START together for one second to quit. The game in progress is kept when you quit.",
        "inst_md": null,
        "genres": [
            "strategy"
        ],
        "image": null,
        "rtr": true,
        "exp": false,
        "runtime": null,
        "store": [],
        "availability": "full",
        "reqs": [],
        "arch": [
            $portarchs
        ],
        "min_glibc": "$glibc"
    }
}
JSON

cat > "$port/gameinfo.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<gameList>
  <game>
    <path>./Wirekeep.sh</path>
    <name>Wirekeep</name>
    <desc>$desc</desc>
    <developer>the Wirekeep developers</developer>
    <publisher>the Wirekeep developers</publisher>
    <genre>Strategy</genre>
    <image>./wirekeep/screenshot.png</image>
  </game>
</gameList>
XML

python3 tools/cross/portmaster.py check "$port"
zip=$out/wirekeep.zip
rm -f "$zip"
python3 tools/cross/portmaster.py zip "$port" "$zip"
echo "$zip: $(du -k "$zip" | cut -f1) KiB, for $(echo $portarchs | tr -d '"'); carries $(cd "$game/licenses" && ls | sed 's/\.txt$//' | tr '\n' ' ')"
unzip -l "$zip"
