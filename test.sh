#!/bin/sh
# Builds Wirekeep and runs the whole test suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh
wirekeep_setup $WIREKEEP_TEST_PACKAGES

# The folders include each other only downward.
python3 tools/check_layers.py src

wirekeep_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_WERROR=ON \
    -DWIREKEEP_TESTS=ON -DWIREKEEP_BENCH=ON
(cd build && ctest --output-on-failure -j"$(nproc)")

# Start-up reads nothing it has not written, on the null video driver and
# on SDL's.
for video in "" --sdl-video; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind -q --error-exitcode=1 \
        build/wirekeep-replay --frames 30 $video
done

# The console build compiles, and its replay tool plays a script like the others.
wirekeep_build build-console -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_WERROR=ON \
    -DWIREKEEP_CONSOLE=ON -DWIREKEEP_TESTS=OFF
tools/compare_replays.sh build/wirekeep-replay build-console/wirekeep-replay

# The browser build, where its tools are installed (tools/web/build.sh installs them).
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
    tools/web/test.sh
fi

if [ "${WIREKEEP_SKIP_SANITIZERS:-0}" != 1 ]; then
    # Optimised a little: the sanitizers catch the same faults at -O1 and the
    # long replays run several times faster than at -O0. Asserts stay on.
    wirekeep_build build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
        -DWIREKEEP_SANITIZE=ON -DWIREKEEP_WERROR=ON -DWIREKEEP_TESTS=ON -DWIREKEEP_BENCH=OFF
    (cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"$(nproc)")
    # A long random game under the sanitizers ends exactly as in the release build.
    UBSAN_OPTIONS=print_stacktrace=1 python3 tools/randomplay.py compare \
        build/wirekeep-replay build-asan/wirekeep-replay --seed 1 --frames 50000
fi

# The replay script parser against libFuzzer's inputs, a bounded number of them.
tools/fuzz_script.sh 200000

# The ARM builds, when their cross compilers are installed (tools/cross/build.sh
# installs them): the test suite under qemu, and every replay compared byte
# for byte with the native build. The suite's own replay digests are left to
# the comparison, which plays the same scripts with more checkpoints.
if [ "${WIREKEEP_SKIP_CROSS:-0}" != 1 ]; then
    . ./tools/cross/common.sh
    for arch in armhf arm64; do
        wirekeep_cross_ready "$arch" || continue
        ./tools/cross/build.sh "$arch"
        (cd "build-$arch" && ctest --output-on-failure -j"$(nproc)" -E 'Replays\.PlayAsTheyAlwaysHave')
        ./tools/cross/compare.sh "$arch"
    done
fi
echo "All tests passed."
