#!/bin/sh
# Holds the handheld package to what PortMaster and a player's firmware ask:
# the port's layout and port.json, and the C library and SDL 2 only.
#
#   tests/cross/check-package.sh arm64|armhf
#
# Makes the port first (tools/cross/package.sh: both architectures, or those
# in WIREKEEP_PACKAGE_ARCHS), then checks the architecture named:
#
# 0. The submission folder passes the rules of PortMaster's release build
#    (tools/cross/portmaster.py check), and the zip is the one its release
#    build makes of it, holding this architecture's game and libraries. The
#    32-bit game's ELF attributes name the NEON its code uses.
# 1. Every ELF file of the architecture asks for at most GLIBC_2.30 and
#    GLIBCXX_3.4.26, needs no library but the C library's, SDL 2's and those
#    in wirekeep/libs.ARCH/, and holds no folder of this machine; the zip
#    carries neither the C library nor SDL 2.
# 2. The dynamic loader, in a root holding only Debian 11's C library and SDL
#    2 (build-handheld-sysroot-ARCH/bare), finds every library of the game,
#    each from wirekeep/libs.ARCH/ or the C library.
# 3. The package's replay tool plays every replay as the native one does
#    (tests/check/compare_replays.sh).
# 4. The unpacked port, its folder mounted read-only, started by its
#    launcher without PortMaster under qemu on a virtual X display (Xvfb), in
#    the root of the C library and SDL 2 with what SDL 2 needs, with no sound
#    device: it shows the title (build-handheld/check-ARCH/title.png), its log
#    goes where the launcher says, it plays on in silence, and SELECT and
#    START held (Tab and Enter, sent by xdotool) quit it with status 0.
# 5. The port as PortMaster installs it on muOS: the launcher in ROMS/Ports/,
#    the port folder in ports/, apart; PortMaster's control folder a
#    stand-in (control.txt written here from PortMaster's conventions, its
#    gptokeyb a program that logs its arguments). A game is played by a pad
#    alone, a joystick SDL has no mapping for (SDL's virtual joystick,
#    tests/cross/vpad.c): START starts it, the hat moves the cursor. A stop
#    signal to the launcher ends the game, which keeps its game and
#    settings; started again, with the firmware's mapping now naming the
#    pad (START on a button the plain layout leaves out), the pad's START
#    goes on with the kept game, which runs on (its frame counter, kept at
#    the next stop, has moved on).
# WIREKEEP_CHECK_NO_COMPARE=1 leaves out step 3; WIREKEEP_CHECK_AS_NOBODY=1
# makes the folder read-only as it does where no mount is allowed.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"
[ "$CROSS_TARGET" = console ] && { echo "usage: $0 armhf|arm64" >&2; exit 2; }
wirekeep_apt_install xvfb xdotool imagemagick unzip python3

./tools/cross/package.sh > /dev/null
case "$CROSS_ARCH" in
arm64) machine=aarch64 loader=lib/ld-linux-aarch64.so.1 ;;
armhf) machine=armhf loader=lib/ld-linux-armhf.so.3 ;;
esac
build=$PWD/build-handheld-$CROSS_ARCH
top=$PWD/build-handheld-sysroot-$CROSS_ARCH
zip=$PWD/build-handheld/wirekeep.zip
submission=$PWD/build-handheld/port/wirekeep
dir=$PWD/build-handheld/check-$CROSS_ARCH
umount "$dir/ro" 2>/dev/null || true
if [ -d "$dir/port" ]; then chmod -R u+w "$dir/port"; fi
rm -rf "$dir"
mkdir -p "$dir/port"
(cd "$dir/port" && unzip -q "$zip")
echo "$zip: $(du -k "$zip" | cut -f1) KiB, $(unzip -Z1 "$zip" | wc -l) entries"

fail() {
    echo "check-package $CROSS_ARCH: $*" >&2
    exit 1
}
newest() { sort -t. -k1,1n -k2,2n -k3,3n | tail -1; }
older_or_same() { [ "$(printf '%s\n%s\n' "$1" "$2" | newest)" = "$2" ]; }

# --- 0. PortMaster's rules -----------------------------------------------------
python3 tools/cross/portmaster.py check "$submission" || fail "the port breaks PortMaster's rules"
# ... and the checker fails each fault the issue found in the old package.
fault() { # fault WHAT COMMAND: the submission with one fault, refused
    rm -rf "$dir/faulty"
    cp -a "$submission" "$dir/faulty"
    (cd "$dir/faulty" && eval "$2")
    if python3 tools/cross/portmaster.py check "$dir/faulty" > "$dir/faulty.txt" 2>&1; then
        fail "PortMaster's rules took a port with $1"
    fi
    rm -rf "$dir/faulty"
}
fault "a 320x240 screenshot" 'convert screenshot.png -scale 50% screenshot.png'
fault "port.json inside the port folder" 'mv port.json wirekeep/'
fault "no gameinfo.xml" 'rm gameinfo.xml'
fault "licences/ for licenses/" 'mv wirekeep/licenses wirekeep/licences'
fault "a game for an architecture port.json does not name" 'sed -i "s/\"aarch64\"/\"x86_64\"/" port.json'
fault "an item that is not there" 'sed -i "s/\"wirekeep\"$/\"wirekeep-data\"/" port.json'
fault "a genre PortMaster does not know" 'sed -i "s/\"strategy\"/\"tower defence\"/" port.json'
fault "gameinfo.xml naming another script" 'sed -i "s#./Wirekeep.sh#./Other.sh#" gameinfo.xml'
python3 tools/cross/portmaster.py zip "$submission" "$dir/remade.zip"
python3 - "$zip" "$dir/remade.zip" <<'PY' || fail "the zip is not the one PortMaster's release build makes of the submission folder"
import sys, zipfile
def entries(path):
    return [(i.filename, i.CRC, i.external_attr, i.compress_type) for i in zipfile.ZipFile(path).infolist()]
assert entries(sys.argv[1]) == entries(sys.argv[2])
PY
for entry in Wirekeep.sh wirekeep/port.json wirekeep/wirekeep.md wirekeep/screenshot.png \
    wirekeep/gameinfo.xml wirekeep/wirekeep.gptk "wirekeep/wirekeep.$machine" \
    "wirekeep/libs.$machine/libSDL-1.2.so.0" wirekeep/licenses/LICENSE.wirekeep.txt; do
    unzip -Z1 "$zip" | grep -qx "$entry" || fail "the zip has no $entry"
done
[ -x "$dir/port/Wirekeep.sh" ] && [ -x "$dir/port/wirekeep/wirekeep.$machine" ] ||
    fail "the launcher or the game is not executable in the zip"
python3 - "$dir/port/wirekeep/port.json" "$machine" <<'PY' || fail "the zip's port.json does not name $machine"
import json, sys
info = json.load(open(sys.argv[1]))
assert info['name'] == 'wirekeep.zip' and sys.argv[2] in info['attr']['arch'], info
assert info['items'] == ['Wirekeep.sh', 'wirekeep'], info['items']
PY
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
    "$dir/port/wirekeep/screenshot.png")
echo "PortMaster's rules: passed; the zip is its release build's; screenshot $size"
if [ "$CROSS_ARCH" = armhf ]; then
    # The attributes the loader and the firmware see say what the code needs:
    # ARMv7-A with VFP and NEON, which the code uses.
    attrs=$("$CROSS_TRIPLET-readelf" -A "$dir/port/wirekeep/wirekeep.armhf")
    echo "$attrs" | grep -q "Tag_CPU_arch: v7" || fail "the armhf game does not say ARMv7: $attrs"
    echo "$attrs" | grep -q "Tag_Advanced_SIMD_arch: NEON" || fail "the armhf game does not say NEON: $attrs"
    echo "$attrs" | grep -q "Tag_FP_arch: VFPv3" || fail "the armhf game does not say VFPv3: $attrs"
    "$CROSS_TRIPLET-readelf" -h "$dir/port/wirekeep/wirekeep.armhf" | grep -q "hard-float ABI" ||
        fail "the armhf game is not of the hard-float ABI armhf's loader asks for"
    neon=$("$CROSS_TRIPLET-objdump" -d "$dir/port/wirekeep/wirekeep.armhf" | grep -cE '\sv[a-z0-9.]+\s.*\bq[0-9]+' || true)
    echo "armhf game: hard-float ABI; ARMv7-A, VFPv3, NEON in its attributes; $neon instructions on NEON's q registers"
fi

# --- 1. Symbol versions and needed libraries, file by file -------------------
FIRMWARE="libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 ld-linux-aarch64.so.1 \
ld-linux-armhf.so.3 libSDL2-2.0.so.0"
libs=$dir/port/wirekeep/libs.$machine
elves=0
for f in "$dir/port/wirekeep/wirekeep.$machine" $(find "$libs" -type f | sort); do
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ] || fail "$f is no ELF file"
    elves=$((elves + 1))
    name=${f#"$dir/port/"}
    versions=$("$CROSS_TRIPLET-readelf" -V "$f" | sed -n 's/.*Name: \([A-Z]*_[0-9.]*\).*/\1/p')
    glibc=$(echo "$versions" | sed -n 's/^GLIBC_//p' | newest)
    glibcxx=$(echo "$versions" | sed -n 's/^GLIBCXX_//p' | newest)
    older_or_same "${glibc:-0}" 2.30 || fail "$name needs GLIBC_$glibc (at most 2.30)"
    [ -z "$glibcxx" ] || older_or_same "$glibcxx" 3.4.26 ||
        fail "$name needs GLIBCXX_$glibcxx (at most 3.4.26)"
    needed=$("$CROSS_TRIPLET-readelf" -d "$f" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
    for lib in $needed; do
        case " $FIRMWARE " in
        *" $lib "*) ;;
        *) [ -f "$libs/$lib" ] || fail "$name needs $lib, which is neither the firmware's nor in wirekeep/libs.$machine/" ;;
        esac
    done
    # Nothing of this machine compiled in: the data comes from where the game is.
    ! grep -qa "$PWD" "$f" || fail "$name holds a folder of this machine ($PWD)"
    echo "$name: GLIBC_${glibc:-none}, GLIBCXX_${glibcxx:-none}; needs $(echo $needed)"
done
for f in "$dir"/port/wirekeep/libs.*/*; do
    case "$(basename "$f")" in
    libc.so* | libc-* | ld-linux* | libm.so* | libdl.so* | libpthread.so* | libSDL2*)
        fail "the zip carries $(basename "$f"), which is the firmware's" ;;
    esac
done

# --- 2. The loader's view in a root of the C library and SDL 2 only -----------
bare=$top/bare
if [ ! -f "$bare/.wirekeep-bare" ]; then
    rm -rf "$bare"
    mkdir -p "$bare"
    for deb in "$top"/debs/run/libc6_*.deb "$top"/debs/run/libsdl2-2.0-0_*.deb; do
        dpkg -x "$deb" "$bare"
    done
    find "$bare" -type l | while read -r link; do
        target=$(readlink "$link")
        case "$target" in
        /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$bare$target")" "$link" ;;
        esac
    done
    touch "$bare/.wirekeep-bare"
fi
"$CROSS_QEMU" -L "$bare" -E LD_LIBRARY_PATH="$libs" "$bare/$loader" --list \
    "$dir/port/wirekeep/wirekeep.$machine" > "$dir/loader.txt" 2>&1 ||
    { cat "$dir/loader.txt" >&2; fail "the loader would not load the game"; }
! grep -q "not found" "$dir/loader.txt" || { cat "$dir/loader.txt" >&2; fail "a library is missing"; }
while read -r lib arrow path rest; do
    [ "$arrow" = "=>" ] || continue
    case " $FIRMWARE " in
    *" ${lib##*/} "*) continue ;;
    esac
    case "$path" in
    "$libs"/*) ;;
    *) fail "$lib resolves to $path, not to wirekeep/libs.$machine/" ;;
    esac
done < "$dir/loader.txt"
echo "loader in a root of the C library and SDL 2 only:"
sed 's/ (0x[0-9a-f]*)$//; s/^/  /' "$dir/loader.txt"

# --- 3. Every replay as natively ----------------------------------------------
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target wirekeep-replay -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null
if [ -z "$WIREKEEP_CHECK_NO_COMPARE" ]; then
    tests/check/compare_replays.sh --checkpoints 16 --extra 100 --out "$dir/compare" \
        build/wirekeep-replay "$CROSS_QEMU" -L "$top/run" -E LD_LIBRARY_PATH="$top/deps/libs" \
        "$build/wirekeep-replay" || fail "the package's replay tool plays differently from the native one"
    echo "the package's replay tool plays every replay as the native one does"
fi

# The window, once the game has opened it: no window manager gives it the
# focus, and the game pauses without it, so the focus is given by hand, to
# the window as full screen made it anew.
await_window() {
    window=""
    i=0
    while [ -z "$window" ] && [ $i -lt 600 ]; do
        sleep 0.2
        i=$((i + 1))
        kill -0 "$game" 2>/dev/null || { cat "$1" >&2; fail "the launcher ended before the game showed a window"; }
        window=$(xdotool search --name Wirekeep 2>/dev/null | head -1 || true)
    done
    [ -n "$window" ] || { cat "$1" >&2; fail "no game window after 120 s"; }
    sleep 2
    window=$(xdotool search --name Wirekeep 2>/dev/null | tail -1 || true)
    [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null || true
}

# --- 4. The package as a player starts it, by hand -----------------------------
# Its folder read-only: a read-only bind mount where the machine allows one,
# else the files of root run by nobody.
mkdir -p "$dir/ro" "$dir/home"
runas=""
if [ -z "$WIREKEEP_CHECK_AS_NOBODY" ] && mount --bind "$dir/port" "$dir/ro" 2>/dev/null &&
    mount -o remount,ro,bind "$dir/ro" 2>/dev/null; then
    how="a read-only mount"
else
    umount "$dir/ro" 2>/dev/null || true
    rmdir "$dir/ro"
    ln -s port "$dir/ro"
    chmod -R a-w "$dir/port"
    chmod 777 "$dir/home"
    runas="setpriv --reuid=65534 --regid=65534 --clear-groups"
    how="a folder nobody can write, as nobody"
fi
if [ -z "$runas" ] && touch "$dir/ro/wirekeep/probe" 2>/dev/null; then
    fail "the folder is not read-only"
fi

wirekeep_xvfb_start "$dir"
cleanup() {
    wirekeep_xvfb_stop
    if [ -L "$dir/ro" ]; then
        chmod -R u+w "$dir/port"
    else
        umount "$dir/ro" 2>/dev/null
    fi
    return 0
}
trap cleanup EXIT
sleep 1

# No sound device: SDL 2 is asked for one that is not there. No PortMaster:
# the launcher says so and starts the game beside it; DEVICE_ARCH names the
# architecture, as the machine (this one) cannot.
started=$(date +%s.%N)
SDL_AUDIODRIVER=alsa XDG_CONFIG_HOME="$dir/home/config" XDG_DATA_HOME="$dir/home/data" \
    HOME="$dir/home" DEVICE_ARCH=$machine WIREKEEP_EMULATOR="$CROSS_QEMU -L $top/run" \
    $runas "$dir/ro/Wirekeep.sh" > "$dir/launcher.txt" 2>&1 &
game=$!
await_window "$dir/launcher.txt"
shown=$(date +%s.%N)
sleep 6
import -window root "$dir/title.png"
echo "the window came $(awk "BEGIN { printf \"%.1f\", $shown - $started }") s after the launcher started; screenshot $dir/title.png"

# SELECT and START held together for a second and a half.
xdotool keydown Tab
sleep 0.3
xdotool keydown Return
sleep 1.5
xdotool keyup Return keyup Tab
i=0
while kill -0 "$game" 2>/dev/null && [ $i -lt 30 ]; do
    sleep 1
    i=$((i + 1))
done
kill -0 "$game" 2>/dev/null && fail "SELECT and START held did not quit the game"
wait "$game" && status=0 || status=$?
game=""
cat "$dir/launcher.txt"
[ "$status" = 0 ] || fail "the launcher exited with status $status"
log=$dir/home/config/wirekeep/log.txt
[ -f "$log" ] || fail "no log in $dir/home/config/wirekeep"
grep -q "settings and log in $dir/home/config/wirekeep" "$log" || fail "the log does not say where it is"
grep -q "no sound" "$log" || fail "the log does not say the game played on without sound"
grep -q "no PortMaster" "$log" || fail "the log does not say the launcher started without PortMaster"
echo "$CROSS_ARCH package: from $how, without sound, showed the title and quit on SELECT+START with status 0"

# --- 5. As PortMaster installs it, played by a pad alone ------------------------
# The card: PortMaster unpacks the zip into ports/; muOS then keeps the
# launcher in ROMS/Ports/, apart from the port folder.
pm=$dir/portmaster
card=$pm/card
control=$pm/data/PortMaster
mkdir -p "$card/ports" "$card/ROMS/Ports" "$control" "$pm/home"
(cd "$card/ports" && unzip -q "$zip")
mv "$card/ports/Wirekeep.sh" "$card/ROMS/Ports/Wirekeep.sh"
# The firmware's description of the handheld's pad (get_controls reads it
# from mapping.txt): first a pad the handheld does not have, passed on to SDL
# untouched; later the virtual pad itself, with its buttons elsewhere.
mapping="03000000de280000ff11000001000000,Check Pad,a:b1,b:b0,x:b3,y:b2,back:b6,start:b7,platform:Linux,"
echo "$mapping" > "$pm/mapping.txt"
cat > "$control/control.txt" <<EOF
#!/bin/bash
# A stand-in for PortMaster's control.txt, for the package check: what
# PortMaster's own gives a port's launcher, and no more.
controlfolder="$control"
directory="${card#/}"
CUR_TTY=/dev/null
ESUDO=""
ESUDOKILL="-1"
CFW_NAME=Check
export SDL_GAMECONTROLLERCONFIG_FILE="\$controlfolder/gamecontrollerdb.txt"
get_controls() {
    DEVICE_ARCH=$machine
    ANALOGSTICKS=2
    LOWRES=N
    sdl_controllerconfig="\$(cat "$pm/mapping.txt")"
    echo "get_controls" >> "$pm/calls.txt"
}
pm_finish() {
    echo "pm_finish" >> "$pm/calls.txt"
    [ -f "$pm/gptokeyb.pid" ] && kill "\$(cat "$pm/gptokeyb.pid")" 2>/dev/null
}
GPTOKEYB="\$ESUDO \$controlfolder/gptokeyb \$ESUDOKILL"
EOF
cat > "$control/mod_Check.txt" <<EOF
pm_platform_helper() {
    echo "pm_platform_helper \$1" >> "$pm/calls.txt"
}
EOF
# PortMaster's exit hotkey helper, standing in: it logs its arguments and the
# pad's mapping it was given, and waits to be ended (by pm_finish).
cat > "$control/gptokeyb" <<EOF
#!/bin/sh
echo "gptokeyb \$*" >> "$pm/calls.txt"
echo "gptokeyb SDL_GAMECONTROLLERCONFIG=\$SDL_GAMECONTROLLERCONFIG" >> "$pm/calls.txt"
echo \$\$ > "$pm/gptokeyb.pid"
exec sleep 600
EOF
chmod +x "$control/gptokeyb"

# The pad: one of SDL 2's virtual joysticks, with no controller mapping,
# plugged in by a library preloaded into the game (built here for the target
# with the package's compiler).
"$top/zig/zig-cc" -O2 -shared -fPIC -o "$dir/vpad.so" tests/cross/vpad.c -ldl -lpthread
fifo=$dir/vpad.fifo
mkfifo "$fifo"
# Holds the FIFO open for writing, so that each command is one write.
exec 4<> "$fifo"
pad() { echo "$*" >&4; }
tap() { # tap BUTTON: pressed for half a second
    pad "b $1 1"
    sleep 0.5
    pad "b $1 0"
    sleep 0.7
}
START=7 HAT_RIGHT=2 HAT_DOWN=4

play() { # play LOG: the launcher as the firmware's menu starts it
    : > "$pm/calls.txt"
    XDG_DATA_HOME="$pm/data" HOME="$pm/home" SDL_AUDIODRIVER=dummy WIREKEEP_VPAD="$fifo" \
        WIREKEEP_EMULATOR="$CROSS_QEMU -L $top/run -E LD_PRELOAD=$dir/vpad.so" \
        "$card/ROMS/Ports/Wirekeep.sh" > "$1" 2>&1 &
    game=$!
    await_window "$1"
    sleep 4
    qemu=$(pgrep -P "$game" -f "$CROSS_QEMU" | head -1 || true)
    [ -n "$qemu" ] || fail "no game under the launcher"
}
stop() { # stop: a stop signal to the launcher; the game ends with it
    kill -TERM "$game"
    i=0
    while kill -0 "$game" 2>/dev/null && [ $i -lt 60 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    kill -0 "$game" 2>/dev/null && fail "the launcher did not end on a stop signal"
    wait "$game" && status=0 || status=$?
    game=""
    ! kill -0 "$qemu" 2>/dev/null || fail "the game ($qemu) runs on after the launcher ended"
    [ "$status" = 0 ] || fail "the launcher ended on a stop signal with status $status"
}
kept=$card/ports/wirekeep/conf/wirekeep/kept.wks
frame() { od -An -tu4 -j16 -N4 "$kept" | tr -d ' '; }

# A new game: START on the title, then the hat moves the cursor.
play "$dir/pad1.txt"
tap $START
sleep 4
pad "h $HAT_RIGHT"
sleep 1.5
pad "h $HAT_DOWN"
sleep 1
pad "h 0"
sleep 2
import -window root "$dir/pad-play.png"
stop
cat "$dir/pad1.txt"
log=$card/ports/wirekeep/log.txt
grep -q "settings and log in the game's folder" "$log" || fail "the log is not in the port folder"
grep -q "has no controller mapping" "$log" || fail "the game did not give the unknown pad its layout"
grep -q "gptokeyb -1 wirekeep.$machine -c $card/ports/wirekeep/wirekeep.gptk" "$pm/calls.txt" ||
    { cat "$pm/calls.txt" >&2; fail "gptokeyb was not started for the game with wirekeep.gptk"; }
grep -qF "gptokeyb SDL_GAMECONTROLLERCONFIG=$mapping" "$pm/calls.txt" ||
    { cat "$pm/calls.txt" >&2; fail "the firmware's pad mapping did not reach SDL_GAMECONTROLLERCONFIG"; }
grep -q "^get_controls" "$pm/calls.txt" || fail "the launcher did not call get_controls"
grep -qx "pm_platform_helper $card/ports/wirekeep/wirekeep.$machine" "$pm/calls.txt" ||
    { cat "$pm/calls.txt" >&2; fail "pm_platform_helper was not given the game"; }
grep -qx "pm_finish" "$pm/calls.txt" || fail "the launcher did not call pm_finish"
[ -f "$kept" ] || fail "no kept game after the stop signal: the pad's START started no game"
[ -f "$card/ports/wirekeep/conf/wirekeep/wirekeep.ini" ] || fail "no settings written on the stop signal"
first=$(frame)
# The cursor the hat moved, from the kept game (the native replay tool reads it).
build/wirekeep-replay --continue "$kept" --frames $((first + 1)) --state $((first + 1)):"$dir/kept1.json" \
    > "$dir/replay.txt" 2>&1 || { cat "$dir/replay.txt" >&2; fail "the kept game could not be read"; }
# Where a new game's cursor starts: the native replay tool, START on the title.
printf '60\n10 START\n200\n' > "$dir/new-game.txt"
build/wirekeep-replay --frames 270 --script "$dir/new-game.txt" --state 270:"$dir/new-game.json" \
    > "$dir/replay.txt" 2>&1 || { cat "$dir/replay.txt" >&2; fail "the replay tool would not start a new game"; }
cursor=$(python3 - "$dir/new-game.json" "$dir/kept1.json" <<'PY'
import json, sys
new, kept = (json.load(open(f)) for f in sys.argv[1:3])
assert kept["GameMode"] == new["GameMode"], "the kept game is not in play"
# The hat went right, then down: so did the cursor.
assert kept["cursorx"] > new["cursorx"] and kept["cursory"] > new["cursory"], \
    f"the cursor did not follow the hat: {kept['cursorx']}, {kept['cursory']} from {new['cursorx']}, {new['cursory']}"
print(f"{new['cursorx'] / 65536:g}, {new['cursory'] / 65536:g} -> {kept['cursorx'] / 65536:g}, {kept['cursory'] / 65536:g}")
PY
) || fail "the pad did not play the game"
echo "a game started by the pad's START and played by its hat (the cursor from $cursor cells), kept by the stop signal at frame $first"

# Started again, the firmware now describing the virtual pad (its GUID as the
# log gave it) with START on button 11, which the plain layout leaves out:
# START goes on with the kept game, which runs on.
guid=$(sed -n 's/^wirekeep: pad 0 (\([0-9a-f]*\)) has no controller mapping.*/\1/p' "$log" | head -1)
echo "$guid,Check Virtual Pad,a:b9,b:b8,back:b10,start:b11,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,platform:Linux," > "$pm/mapping.txt"
play "$dir/pad2.txt"
tap 11
sleep 6
import -window root "$dir/pad-continued.png"
stop
cat "$dir/pad2.txt"
! grep -q "has no controller mapping" "$log" || fail "the firmware's mapping of the pad did not reach SDL"
second=$(frame)
[ "$second" -gt $((first + 30)) ] ||
    fail "the kept game did not go on after START: kept at frame $second, first kept at $first"

# Left with Quit to OS from the options menu and started again: START goes on
# with the game in play, not in the menu where it was left (the mapping's A
# is button 9, its d-pad the hat).
play "$dir/pad3.txt"
tap 11 # CONTINUE
tap 11 # the options menu
for i in 1 2 3 4 5 6 7; do
    pad "h $HAT_DOWN"
    sleep 0.5
    pad "h 0"
    sleep 0.5
done
tap 9 # Quit to OS: the end screen
stop
third=$(frame)
[ "$third" -gt "$second" ] || fail "Quit to OS kept no game: kept at frame $third, before at $second"
play "$dir/pad4.txt"
tap 11 # CONTINUE
sleep 3
import -window root "$dir/pad-after-quit.png"
stop
fourth=$(frame)
build/wirekeep-replay --continue "$kept" --frames $((fourth + 1)) --state $((fourth + 1)):"$dir/kept4.json" \
    > "$dir/replay.txt" 2>&1 || { cat "$dir/replay.txt" >&2; fail "the kept game could not be read"; }
python3 - "$dir/kept4.json" "$third" "$fourth" <<'PY' || fail "after Quit to OS the game did not go on in play"
import json, sys
kept = json.load(open(sys.argv[1]))
assert kept["GameMode"] == 5 and kept["cursormode"] == 0, f"mode {kept['GameMode']}, cursor mode {kept['cursormode']}"
assert int(sys.argv[3]) > int(sys.argv[2]) + 30, f"kept at frame {sys.argv[3]} after {sys.argv[2]}: it did not run"
PY
echo "$CROSS_ARCH port under PortMaster (launcher and port folder apart): played by a pad SDL does not know, kept by the launcher's stop signal at frame $first, continued by START (on the button the firmware's mapping names) and kept again at frame $second; left with Quit to OS at frame $third and gone on with, in play, to frame $fourth; screenshots $dir/pad-play.png, $dir/pad-continued.png, $dir/pad-after-quit.png"
