#!/bin/sh
# Builds Wirekeep (installing what it needs on a fresh Debian machine) and plays it.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh
wirekeep_setup
# Only the game, its sound files and its icon: no tests, no benchmark.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKEEP_TESTS=OFF -DWIREKEEP_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target wirekeep wirekeep-sounds wirekeep-desktop-icon
cd build/data
exec ../wirekeep "$@"
