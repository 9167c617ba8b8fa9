#!/bin/sh
# Holds the handheld package to what a player's firmware offers: the C
# library and SDL 2, and nothing else.
#
#   tools/cross/check-package.sh arm64|armhf   (makes the zip first: tools/cross/package.sh)
#
# 1. Every ELF file in the zip asks for at most GLIBC_2.30 and GLIBCXX_3.4.26,
#    needs no library but the C library's, SDL 2's and those in
#    wirekeep/libs/, and holds no folder of this machine (the data folder is
#    found from where the game is); the zip carries neither the C library nor
#    SDL 2.
# 2. The dynamic loader, in a root holding only Debian 11's C library and SDL
#    2 (build-handheld-sysroot-ARCH/bare), finds every library of the game,
#    each from wirekeep/libs/ or the C library.
# 3. The package's replay tool plays every replay as the native one does
#    (tools/check/compare_replays.sh).
# 4. The unpacked package, its folder mounted read-only, started by its
#    launcher under qemu on a virtual X display (Xvfb), in the root of the C
#    library and SDL 2 with what SDL 2 needs, with no sound device: it shows
#    the title (build-handheld-ARCH/check/title.png), its log goes where the
#    launcher says, it plays on in silence, and SELECT and START held (Tab and
#    Enter, sent by xdotool) quit it with status 0.
# WIREKEEP_CHECK_NO_COMPARE=1 leaves out step 3; WIREKEEP_CHECK_AS_NOBODY=1
# makes the folder read-only as it does where no mount is allowed.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"
[ "$CROSS_TARGET" = console ] && { echo "usage: $0 armhf|arm64" >&2; exit 2; }
wirekeep_apt_install xvfb xdotool imagemagick unzip

./tools/cross/package.sh "$CROSS_ARCH" > /dev/null
build=$PWD/build-handheld-$CROSS_ARCH
top=$PWD/build-handheld-sysroot-$CROSS_ARCH
zip=$build/wirekeep-handheld-$CROSS_ARCH.zip
dir=$build/check
umount "$dir/ro" 2>/dev/null || true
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

# --- 1. Symbol versions and needed libraries, file by file -------------------
FIRMWARE="libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 ld-linux-aarch64.so.1 \
ld-linux-armhf.so.3 libSDL2-2.0.so.0"
libs=$dir/port/wirekeep/libs
elves=0
for f in $(find "$dir/port" -type f | sort); do
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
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
        *) [ -f "$libs/$lib" ] || fail "$name needs $lib, which is neither the firmware's nor in wirekeep/libs/" ;;
        esac
    done
    # Nothing of this machine compiled in: the data comes from where the game is.
    ! grep -qa "$PWD" "$f" || fail "$name holds a folder of this machine ($PWD)"
    echo "$name: GLIBC_${glibc:-none}, GLIBCXX_${glibcxx:-none}; needs $(echo $needed)"
done
[ $elves -gt 0 ] || fail "no ELF file in the zip"
for f in "$libs"/*; do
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
case "$CROSS_ARCH" in
arm64) loader=lib/ld-linux-aarch64.so.1 ;;
armhf) loader=lib/ld-linux-armhf.so.3 ;;
esac
"$CROSS_QEMU" -L "$bare" -E LD_LIBRARY_PATH="$libs" "$bare/$loader" --list \
    "$dir/port/wirekeep/wirekeep" > "$dir/loader.txt" 2>&1 ||
    { cat "$dir/loader.txt" >&2; fail "the loader would not load the game"; }
! grep -q "not found" "$dir/loader.txt" || { cat "$dir/loader.txt" >&2; fail "a library is missing"; }
while read -r lib arrow path rest; do
    [ "$arrow" = "=>" ] || continue
    case " $FIRMWARE " in
    *" ${lib##*/} "*) continue ;;
    esac
    case "$path" in
    "$libs"/*) ;;
    *) fail "$lib resolves to $path, not to wirekeep/libs/" ;;
    esac
done < "$dir/loader.txt"
echo "loader in a root of the C library and SDL 2 only:"
sed 's/ (0x[0-9a-f]*)$//; s/^/  /' "$dir/loader.txt"

# --- 3. Every replay as natively ----------------------------------------------
if [ -z "$WIREKEEP_CHECK_NO_COMPARE" ]; then
    [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target wirekeep-replay -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null
    tools/check/compare_replays.sh --checkpoints 16 --extra 100 --out "$dir/compare" \
        build/wirekeep-replay "$CROSS_QEMU" -L "$top/run" -E LD_LIBRARY_PATH="$top/deps/libs" \
        "$build/wirekeep-replay" || fail "the package's replay tool plays differently from the native one"
    echo "the package's replay tool plays every replay as the native one does"
fi

# --- 4. The package as a player starts it -------------------------------------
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

# No sound device: SDL 2 is asked for one that is not there.
started=$(date +%s.%N)
SDL_AUDIODRIVER=alsa XDG_CONFIG_HOME="$dir/home/config" HOME="$dir/home" \
    WIREKEEP_EMULATOR="$CROSS_QEMU -L $top/run" $runas "$dir/ro/Wirekeep.sh" > "$dir/launcher.txt" 2>&1 &
game=$!

window=""
i=0
while [ -z "$window" ] && [ $i -lt 600 ]; do
    sleep 0.2
    i=$((i + 1))
    window=$(xdotool search --name Wirekeep 2>/dev/null | head -1 || true)
done
shown=$(date +%s.%N)
[ -n "$window" ] || { cat "$dir/launcher.txt" >&2; fail "no game window after 120 s"; }
# No window manager gives the window the focus, and the game pauses without
# it: the focus is given by hand, to the window as full screen made it anew.
sleep 2
window=$(xdotool search --name Wirekeep 2>/dev/null | tail -1 || true)
[ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null || true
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
echo "$CROSS_ARCH package: from $how, without sound, showed the title and quit on SELECT+START with status 0"
