#!/bin/sh
# Builds Wirekeep and runs the whole test suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and on the other targets.
# Exits non-zero on any failure; says how long each stage took.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh

started=$(date +%s)
stage_at=$started
stage_name=
stage() { # stage NAME: ends the stage before, if any, with its time
    now=$(date +%s)
    [ -z "$stage_name" ] || echo "== $stage_name: $((now - stage_at)) s"
    stage_name=$1
    stage_at=$now
}

stage "packages"
wirekeep_setup $WIREKEEP_TEST_PACKAGES

# The folders include each other only downward.
stage "layers"
python3 tools/check_layers.py src

stage "release build and suite"
wirekeep_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_WERROR=ON \
    -DWIREKEEP_TESTS=ON -DWIREKEEP_BENCH=ON
(cd build && ctest --output-on-failure -j"$(nproc)")

stage "start-up under valgrind"
# Start-up reads nothing it has not written, on the null video driver and
# on SDL's.
for video in "" --sdl-video; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind -q --error-exitcode=1 \
        build/wirekeep-replay --frames 30 $video
done

stage "console build and replays"
# The console build compiles, and its replay tool plays a script like the others.
wirekeep_build build-console -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_WERROR=ON \
    -DWIREKEEP_CONSOLE=ON -DWIREKEEP_TESTS=OFF
tools/compare_replays.sh build/wirekeep-replay build-console/wirekeep-replay

stage "browser"
# The browser build, where its tools are installed (tools/web/build.sh installs them).
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
    tools/web/test.sh
fi

stage "sanitizers"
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

stage "fuzzer"
# The replay script parser against libFuzzer's inputs, a bounded number of them.
tools/fuzz_script.sh 200000

stage "ARM"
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
stage ""
echo "All tests passed in $(($(date +%s) - started)) s."
