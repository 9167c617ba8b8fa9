#!/bin/sh
# Builds the shared games' links' libFuzzer target with clang and runs it
# for a bounded number of inputs, starting from the scripts in tests/replays/
# deflated (by the fuzzer itself: any bytes are tried both as a deflated
# game and as a link's text).
#
#   tests/fuzz/fuzz_link.sh [RUNS]
#
# Its build and corpus stay in build-fuzz/. Exits non-zero when the fuzzer
# finds an input that breaks the link reader (libFuzzer saves it there).
set -e
runs=${1:-200000}
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build-fuzz"
mkdir -p "$out/corpus-link"
clang++ -std=c++20 -g -O1 -Wall -Wextra -Werror -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=all -I"$top/src" \
    "$top/tests/fuzz/fuzz_link.cpp" "$top/src/port/script.cpp" "$top/src/port/share.cpp" \
    "$top/src/port/deflate.cpp" \
    "$top/src/platform/sys/i_file.cpp" -o "$out/fuzz-link"
cp "$top"/tests/replays/*.txt "$out/corpus-link/"
cd "$out"
./fuzz-link -runs="$runs" -seed=1 -max_len=4096 -print_final_stats=1 corpus-link 2>fuzz-link.log || {
    tail -40 fuzz-link.log
    exit 1
}
grep -E "^(Done|stat::number_of_executed_units)" fuzz-link.log
