#!/bin/sh
# Packs the ARM build for today's handhelds, in the folder layout their port
# managers use:
#
#   tools/cross/package.sh arm64|armhf    ->  build-ARCH/wirekeep-handheld-ARCH.zip
#
#   Wirekeep.sh               the launcher: starts the game from its folder
#   wirekeep/wirekeep         the game (the desktop build for ARM)
#   wirekeep/data/            its sound files
#   wirekeep/LICENSE          the licence
#   wirekeep/README.md        for players: installing, controls, what it needs
#   wirekeep/screenshot.png   made by the replay tool, under qemu
#   wirekeep/port.json        name, version, architecture, genre, controls
#
# Builds build-ARCH first if it is not there (tools/cross/build.sh).
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"

wirekeep_apt_install zip
[ -f "$CROSS_BUILD/CMakeCache.txt" ] || ./tools/cross/build.sh "$CROSS_ARCH"
cmake --build "$CROSS_BUILD" --target wirekeep wirekeep-replay wirekeep-sounds \
    -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$CROSS_BUILD/CMakeCache.txt")
case "$CROSS_ARCH" in
arm64) machine=aarch64 ;;
armhf) machine=armhf ;;
esac

stage=$CROSS_BUILD/handheld
game=$stage/wirekeep
rm -rf "$stage"
mkdir -p "$game/data"

cp tools/cross/handheld/Wirekeep.sh "$stage/"
"$CROSS_TRIPLET-strip" -o "$game/wirekeep" "$CROSS_BUILD/wirekeep"
cp "$CROSS_BUILD"/data/*.wav "$CROSS_BUILD"/data/*.ogg "$game/data/"

licence=""
for f in LICENSE LICENSE.md COPYING; do
    [ -f "$f" ] && { licence=$f; break; }
done
if [ -n "$licence" ]; then
    cp "$licence" "$game/LICENSE"
else
    echo "warning: the repository has no LICENSE file; the package has none either" >&2
fi

# The game beside its base at wave 1, drawn by the ARM replay tool.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy wirekeep_cross_run "$CROSS_BUILD/wirekeep-replay" \
    --frames 520 --script tests/replays/scan-by-the-base.txt --png 520:"$game/screenshot.png"

# The libraries the game needs, each with the Debian package that has it.
runtime=""
for lib in $("$CROSS_TRIPLET-readelf" -d "$game/wirekeep" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    pkg=""
    for deb in build-sysroot-"$CROSS_ARCH"/debs/*.deb; do
        if dpkg-deb -c "$deb" 2>/dev/null | grep -q "/$lib\$\|/$lib -> "; then
            pkg=$(dpkg-deb -f "$deb" Package)
            break
        fi
    done
    runtime="$runtime- \`$lib\` ($pkg)\n"
done
glibc=$("$CROSS_TRIPLET-readelf" -V "$game/wirekeep" | sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p' \
    | sort -t. -k1,1n -k2,2n | tail -1)

sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$CROSS_ARCH/g" -e "s/@TRIPLET@/$CROSS_TRIPLET/g" \
    -e "s/@GLIBC@/$glibc/g" tools/cross/handheld/README.md |
    awk -v runtime="$runtime" '$0 == "@RUNTIME@" { printf "%s", runtime; next } { print }' > "$game/README.md"
[ -n "$licence" ] || sed -i '/wirekeep\/LICENSE/d' "$game/README.md"

cat > "$game/port.json" <<JSON
{
  "name": "Wirekeep",
  "version": "$version",
  "architecture": "$machine",
  "genre": ["strategy", "tower defence"],
  "launcher": "Wirekeep.sh",
  "controls": {
    "dpad": "move the cursor, choose menu items",
    "a": "confirm: build, buy, sell, choose",
    "b": "confirm, as A",
    "x": "next turret in the BUY list",
    "y": "previous turret in the BUY list",
    "l1": "previous cursor mode",
    "r1": "next cursor mode",
    "start": "confirm on the title, options menu in play",
    "select": "no action"
  }
}
JSON

zip=$CROSS_BUILD/wirekeep-handheld-$CROSS_ARCH.zip
rm -f "$zip"
(cd "$stage" && zip -qr -X "$zip" Wirekeep.sh wirekeep)
echo "$zip: $(du -k "$zip" | cut -f1) KiB"
unzip -l "$zip"
