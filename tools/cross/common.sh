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
