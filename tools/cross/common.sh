# Shared by the scripts in tools/cross/: what each target architecture is
# called by Debian, by GCC and by qemu, and the Debian packages the cross
# build needs on the build machine. Source it from the top of the tree.

. ./tools/setup.sh

wirekeep_cross_arch()
{
    case "$1" in
    armhf)
        CROSS_TRIPLET=arm-linux-gnueabihf
        CROSS_QEMU=qemu-arm
        ;;
    arm64)
        CROSS_TRIPLET=aarch64-linux-gnu
        CROSS_QEMU=qemu-aarch64
        ;;
    console)
        # The original console: 32-bit ARM with its raw button numbering, its
        # memory-timing tweak and the return to its menu program.
        CROSS_TRIPLET=arm-linux-gnueabihf
        CROSS_QEMU=qemu-arm
        ;;
    *)
        echo "usage: $0 armhf|arm64|console" >&2
        exit 2
        ;;
    esac
    CROSS_TARGET=$1
    CROSS_OPTIONS=""
    if [ "$1" = console ]; then
        CROSS_ARCH=armhf
        CROSS_OPTIONS="-DWIREKEEP_CONSOLE=ON -DWIREKEEP_TESTS=OFF"
    else
        CROSS_ARCH=$1
    fi
    CROSS_SYSROOT=$PWD/build-sysroot-$CROSS_ARCH/root
    CROSS_BUILD=$PWD/build-$CROSS_TARGET
    [ "$1" = console ] && CROSS_BUILD=$PWD/build-console-armhf
    return 0
}

# Runs a target program under qemu with the sysroot's loader and libraries.
wirekeep_cross_run()
{
    "$CROSS_QEMU" -L "$CROSS_SYSROOT" "$@"
}

# The package checks' virtual X display, in folder $1 (its log there), on a
# display number Xvfb itself found free (-displayfd: the first whose lock
# file and socket are not taken), 640 x 480 as a handheld's screen. The
# checks start the launcher in the background and keep its process in
# $game; wirekeep_xvfb_stop, run at exit, stops it, the emulator it started
# and the display.
wirekeep_xvfb_start()
{
    rm -f "$1/xvfb.display"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3> "$1/xvfb.display" > "$1/xvfb.log" 2>&1 &
    xvfb=$!
    game=""
    i=0
    while [ ! -s "$1/xvfb.display" ] && kill -0 "$xvfb" 2>/dev/null && [ $i -lt 200 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if [ ! -s "$1/xvfb.display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$1/xvfb.log" >&2
        return 1
    fi
    DISPLAY=:$(head -1 "$1/xvfb.display")
    export DISPLAY
}

wirekeep_xvfb_stop()
{
    if [ -n "$game" ]; then
        pkill -KILL -P "$game" 2>/dev/null
        kill "$game" 2>/dev/null
    fi
    kill "$xvfb" 2>/dev/null
    return 0
}
