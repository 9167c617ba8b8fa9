#!/bin/sh
# Wirekeep's tests, in two tiers of one command. Installs what each stage
# needs (Debian packages through apt-get), exits non-zero on any failure and
# says how long each stage took.
#
#   ./test.sh         the loop to run before every commit: the layer and
#                     format checks, the release build and its suite's quick
#                     tier, the sanitizer build and its quick tier, start-up
#                     under valgrind
#   ./test.sh --all   all of that with the suite's long tier too, then the
#                     console build and its replays, the benchmark, the
#                     window under Xvfb, the browser build with its node and
#                     Chromium checks, the long tier and random play under
#                     the sanitizers, the fuzzers, and both ARM builds under
#                     qemu, compared byte for byte with the native build
#
# No stage is skipped because a tool is missing: a stage that cannot run
# fails the run with its reason. WIREKEEP_SKIP names stages to leave out on
# purpose (console, bench, window, browser, asanlong, randomplay, fuzz,
# armhf, arm64), and the summary line says which were left out.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh

all=0
case "$1" in
--all) all=1 ;;
"") ;;
*) echo "usage: $0 [--all]" >&2; exit 2 ;;
esac

started=$(date +%s)
stage_at=$started
stage_name=
skipped=
stage() { # stage NAME: ends the stage before, if any, with its time
    now=$(date +%s)
    [ -z "$stage_name" ] || echo "== $stage_name: $((now - stage_at)) s"
    stage_name=$1
    stage_at=$now
    [ -z "$1" ] || echo "== $1"
}
wanted() { # wanted STAGE: false when WIREKEEP_SKIP names it
    case " $WIREKEEP_SKIP " in
    *" $1 "*) skipped="$skipped $1"; echo "== $1: skipped (WIREKEEP_SKIP)"; return 1 ;;
    esac
    return 0
}
need() { # need COMMAND...: fails the run when one is missing
    for c in "$@"; do
        command -v "$c" >/dev/null 2>&1 || { echo "test.sh: $stage_name needs $c, which is not installed" >&2; exit 1; }
    done
}

stage "packages"
if [ $all = 1 ]; then
    wirekeep_setup $WIREKEEP_TEST_PACKAGES $WIREKEEP_ALL_PACKAGES
else
    wirekeep_setup $WIREKEEP_TEST_PACKAGES
fi

# Object files are shared between builds and clones through ccache.
launcher=
if command -v ccache >/dev/null 2>&1; then
    launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
jobs=$(nproc)
# Many tests wait on a game they started, which paces itself in real time:
# two test processes a core keep the cores busy.
test_jobs=$((jobs * 2))
# The suites' tiers are CTest labels (tests/CMakeLists.txt): the quick tier
# runs the tests labelled quick; --all runs every test, the long ones too.
labels="-L quick"
[ $all = 0 ] || labels=

# The folders include each other only downward; every C++ file is formatted.
stage "layers and format"
python3 tests/check/layers.py src
tests/check/format.sh

stage "release build and suite"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_WERROR=ON \
    -DWIREKEEP_TESTS=ON -DWIREKEEP_BENCH=ON $launcher >/dev/null
cmake --build build -j"$jobs" --target wirekeep-tests wirekeep-soundgen-tests wirekeep-soundcheck
(cd build && ctest --output-on-failure -j"$test_jobs" $labels)

stage "sanitizer build and suite"
# AddressSanitizer and UndefinedBehaviorSanitizer, optimised a little: they
# catch the same faults at -O1 and the replays run several times faster than
# at -O0. Asserts stay on. The sound files are the release build's. A
# sanitized process is slow to start and end, so the suite runs as eight
# processes rather than one a test. The tests labelled long are left out
# here: the long game's replay and every script cut in two and continued at
# sixteen points (a hundred and more runs of the replay tool), which would
# take most of this suite's time. --all plays them under the sanitizers, and
# a longer random game; the kept game's own tests run here.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
    -DWIREKEEP_SANITIZE=ON -DWIREKEEP_WERROR=ON -DWIREKEEP_TESTS=ON -DWIREKEEP_BENCH=OFF \
    -DWIREKEEP_TEST_SHARDS=8 -DWIREKEEP_SOUNDS_FROM="$PWD/build/data" $launcher >/dev/null
cmake --build build-asan -j"$jobs" --target wirekeep-tests
(cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$test_jobs" -L quick)

stage "start-up under valgrind"
# Start-up reads nothing it has not written, on the null video driver and
# on SDL's.
for video in "" --sdl-video; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind -q --error-exitcode=1 \
        build/wirekeep-replay --frames 30 $video
done

if [ $all = 1 ]; then
    if wanted console; then
        stage "console build and replays"
        # The console build compiles, and its replay tool plays every script
        # as the desktop's does.
        cmake -S . -B build-console -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_WERROR=ON \
            -DWIREKEEP_CONSOLE=ON -DWIREKEEP_TESTS=OFF -DWIREKEEP_BENCH=OFF \
            -DWIREKEEP_SOUNDS_FROM="$PWD/build/data" $launcher >/dev/null
        cmake --build build-console -j"$jobs" --target wirekeep wirekeep-replay
        tests/check/compare_replays.sh --split build/wirekeep-replay build-console/wirekeep-replay
    fi

    if wanted bench; then
        stage "benchmark and the rest of the release build"
        # Everything the release build makes: the game, the benchmark, the
        # icon; the benchmark runs briefly so that it cannot rot.
        cmake --build build -j"$jobs"
        need build/wirekeep-bench
        build/wirekeep-bench --benchmark_min_time=0.01 >/dev/null
    fi

    if wanted window; then
        stage "the window under Xvfb"
        # The game as a player meets it on a desktop: a real window under
        # a window manager, its pacing, pause, full screen, sizes and files
        # (tests/check/desktopcheck.sh; it prints the window's costs too).
        wirekeep_setup $WIREKEEP_CHECK_PACKAGES
        need Xvfb openbox xdotool
        tests/check/desktopcheck.sh build/wirekeep
    fi

    if wanted browser; then
        stage "browser"
        need emcc node chromium
        tests/web/test.sh
    fi

    if wanted asanlong; then
        stage "the long games under the sanitizers"
        # The tests labelled long, which the quick tier leaves out: the long
        # game's replay, every script cut in two and continued, and the rest of
        # the slow ones.
        (cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --output-on-failure -j"$test_jobs" -L long)
    fi

    if wanted randomplay; then
        stage "random play under the sanitizers"
        # A long random game under the sanitizers ends exactly as in the
        # release build.
        cmake --build build-asan -j"$jobs" --target wirekeep-replay
        UBSAN_OPTIONS=print_stacktrace=1 python3 tests/check/randomplay.py compare \
            build/wirekeep-replay build-asan/wirekeep-replay --seed 1 --frames 50000
    fi

    if wanted fuzz; then
        stage "fuzzers"
        need clang++
        # The replay script parser against libFuzzer's inputs, a bounded
        # number of them.
        tests/fuzz/fuzz_script.sh 200000
        # The kept game reader likewise, seeded from the replay tool's
        # kept games.
        tests/fuzz/fuzz_keptgame.sh 200000
        # The reader's range checks: fields set at and past the ends of
        # their ranges behind a right checksum, and the games taken played.
        tests/fuzz/fuzz_fields.sh 10000
        # Shared games' links: the inflater and the link reader.
        tests/fuzz/fuzz_link.sh 100000
    fi

    # The ARM builds (tools/cross/build.sh installs the cross compilers,
    # qemu and the sysroot): the test suite under qemu, and every replay
    # compared byte for byte with the native build; then the handheld
    # package, built with Zig (tools/cross/handheld-build.sh), checked. The
    # suite's own replay digests are left to the comparison, which plays the
    # same scripts with more checkpoints (the tests labelled replays). Under
    # qemu-user the emulator holds every signal handler itself, so no test
    # can see when the game's own stop handler is in place: the tests that
    # stop a game by a signal once its handler is in place (a failed save, a
    # kept game written on the way out; labelled signals) run natively only.
    for arch in armhf arm64; do
        if wanted "$arch"; then
            stage "$arch under qemu"
            ./tools/cross/build.sh "$arch"
            (cd "build-$arch" && ctest --output-on-failure -j"$jobs" -LE 'replays|signals')
            ./tests/cross/compare.sh "$arch"
            # The handheld package: what it asks of the firmware (glibc
            # 2.30, SDL 2), its replays, and the package started read-only
            # without sound and left with SELECT+START.
            ./tests/cross/check-package.sh "$arch"
        fi
    done
fi

stage ""
tier="quick tier"
[ $all = 0 ] || tier="all stages"
if [ -n "$skipped" ]; then
    echo "All tests passed ($tier) in $(($(date +%s) - started)) s; left out on purpose:$skipped."
else
    echo "All tests passed ($tier) in $(($(date +%s) - started)) s."
fi
