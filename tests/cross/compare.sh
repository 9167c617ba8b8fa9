#!/bin/sh
# Plays every script in tests/replays/ with the native replay tool (build/)
# and with the ARM one (build-ARCH/, under qemu), and requires the outputs to
# be the same bytes: the game state as JSON and the frame as PGM at every
# sixteenth of the run, and the log of sounds, music and modes.
#
#   tests/cross/compare.sh armhf|arm64|console
#
# Each script is played for its own length plus 100 frames; a script that
# quits ends sooner, and then both builds must stop after the same frame.
# Prints the SHA-256 of the last state of each script.
set -e
cd "$(dirname "$0")/../.."
. ./tools/cross/common.sh
wirekeep_cross_arch "$1"

[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target wirekeep-replay wirekeep-sounds -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null
[ -f "$CROSS_BUILD/CMakeCache.txt" ] || ./tools/cross/build.sh "$CROSS_TARGET"
cmake --build "$CROSS_BUILD" --target wirekeep-replay -j"${WIREKEEP_JOBS:-$(nproc)}" >/dev/null

# The one comparator, the ARM tool started under qemu with the sysroot.
tests/check/compare_replays.sh --checkpoints 16 --extra 100 --split --out "$CROSS_BUILD/compare" \
    build/wirekeep-replay "$CROSS_QEMU" -L "$CROSS_SYSROOT" "$CROSS_BUILD/wirekeep-replay" || {
    echo "The $CROSS_ARCH build plays differently from the native one." >&2
    exit 1
}
echo "$CROSS_ARCH plays every replay exactly as the native build does."
