#!/bin/sh
# Builds Wirekeep and runs the whole test suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh
wirekeep_setup
wirekeep_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j"$(nproc)")
if [ "${WIREKEEP_SKIP_SANITIZERS:-0}" != 1 ]; then
    wirekeep_build build-asan -DCMAKE_BUILD_TYPE=Debug -DWIREKEEP_SANITIZE=ON
    (cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"$(nproc)")
fi
# The ARM builds, when their cross compilers are installed (tools/cross/build.sh
# installs them): the test suite under qemu, and every replay compared byte
# for byte with the native build.
if [ "${WIREKEEP_SKIP_CROSS:-0}" != 1 ]; then
    . ./tools/cross/common.sh
    for arch in armhf arm64; do
        wirekeep_cross_ready "$arch" || continue
        ./tools/cross/build.sh "$arch"
        (cd "build-$arch" && ctest --output-on-failure -j"$(nproc)")
        ./tools/cross/compare.sh "$arch"
    done
fi
echo "All tests passed."
