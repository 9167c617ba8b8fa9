#!/bin/sh
# Builds Wirekeep for ARM Linux from a clean clone, with Debian packages only:
#
#   tools/cross/build.sh armhf|arm64|console
#
# (console: the original 32-bit console's build, into build-console-armhf/, without
# the tests; its replay tool is checked with tests/cross/compare.sh console.)
#
# 1. installs the cross compiler and qemu-user (and what the native build
#    needs, for the sound synthesiser that runs on this machine);
# 2. makes a sysroot in build-sysroot-ARCH/root from the target's own Debian
#    packages (apt-get download of SDL 1.2 on sdl12-compat, SDL_mixer 1.2,
#    libmikmod, libvorbis, GoogleTest, libc and everything they depend on,
#    unpacked with dpkg -x), without touching this machine's package set;
# 3. builds the sound synthesiser for this machine in build-host-tools/;
# 4. builds the game, the replay tool and the tests in build-ARCH/, with
#    cmake/linux-cross.cmake. `ctest` there runs the tests under qemu.
set -e
cd "$(dirname "$0")/../.."
. ./tools/setup.sh
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"
jobs=${WIREKEEP_JOBS:-$(nproc)}

now() { date +%s; }
t0=$(now)

wirekeep_setup
wirekeep_apt_install "g++-$CROSS_TRIPLET" qemu-user

# --- The sysroot -------------------------------------------------------------
# Packages for the target; apt adds their whole dependency closure.
SYSROOT_PACKAGES="libc6-dev libstdc++6 libsdl1.2-compat-dev libsdl1.2-compat-shim \
libsdl-mixer1.2-dev libmikmod-dev libvorbis-dev libgtest-dev libpng-dev"

top=$PWD/build-sysroot-$CROSS_ARCH
stamp=$CROSS_SYSROOT/.wirekeep-sysroot
if [ "$(cat "$stamp" 2>/dev/null)" != "$SYSROOT_PACKAGES" ]; then
    echo "Making the $CROSS_ARCH sysroot in $top"
    rm -rf "$top"
    mkdir -p "$top/apt/state/lists/partial" "$top/apt/cache/archives/partial" \
        "$top/debs" "$CROSS_SYSROOT"
    : > "$top/apt/state/status"
    # apt with its own package lists and an empty package database for the
    # target architecture: it resolves the full closure, and this machine's
    # dpkg is left alone.
    apt_target() {
        apt-get -o APT::Architecture="$CROSS_ARCH" -o APT::Architectures::="$CROSS_ARCH" \
            -o Dir::State="$top/apt/state" -o Dir::State::status="$top/apt/state/status" \
            -o Dir::Cache="$top/apt/cache" -o APT::Sandbox::User=root "$@"
    }
    apt_target update
    apt_target install --print-uris -qq --no-install-recommends $SYSROOT_PACKAGES \
        > "$top/uris.txt"
    # Each line: 'URI' name_version_arch.deb size checksum
    names=$(awk '{ n = $2; sub(/_.*/, "", n); print n }' "$top/uris.txt")
    [ -n "$names" ] || { echo "no packages resolved for $CROSS_ARCH" >&2; exit 1; }
    (cd "$top/debs" && apt_target download $names)
    for deb in "$top"/debs/*.deb; do
        dpkg -x "$deb" "$CROSS_SYSROOT"
    done
    # Absolute symlinks point into the sysroot, not at this machine's files.
    find "$CROSS_SYSROOT" -type l | while read -r link; do
        target=$(readlink "$link")
        case "$target" in
        /*)
            rel=$(realpath -m --relative-to="$(dirname "$link")" "$CROSS_SYSROOT$target")
            ln -sfn "$rel" "$link"
            ;;
        esac
    done
    echo "$SYSROOT_PACKAGES" > "$stamp"
    echo "sysroot: $(ls "$top/debs" | wc -l) packages, $(du -sh "$CROSS_SYSROOT" | cut -f1)"
fi
t1=$(now)

# --- The synthesiser, for this machine --------------------------------------
cmake -S tools/soundgen -B build-host-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWIREKEEP_TESTS=OFF >/dev/null
cmake --build build-host-tools --target wirekeep-soundgen -j"$jobs"
t2=$(now)

# --- The game, the replay tool and the tests, for the target -----------------
cmake -S . -B "$CROSS_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/linux-cross.cmake" \
    -DWIREKEEP_CROSS_ARCH="$CROSS_ARCH" -DWIREKEEP_SYSROOT="$CROSS_SYSROOT" \
    -DWIREKEEP_HOST_SOUNDGEN="$PWD/build-host-tools/wirekeep-soundgen" $CROSS_OPTIONS >/dev/null
cmake --build "$CROSS_BUILD" -j"$jobs"
t3=$(now)

echo "$CROSS_TARGET: packages and sysroot $((t1 - t0)) s, host tools $((t2 - t1)) s, build $((t3 - t2)) s"
echo "Run the tests with: (cd $CROSS_BUILD && ctest --output-on-failure)"
