#!/bin/sh
# Builds the replay script parser's libFuzzer target with clang and runs it
# for a bounded number of inputs, starting from the scripts in tests/replays/.
#
#   tests/fuzz/fuzz_script.sh [RUNS]
#
# Its build and corpus stay in build-fuzz/. Exits non-zero when the fuzzer
# finds an input that breaks the parser (libFuzzer saves it there).
set -e
runs=${1:-200000}
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build-fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -Wall -Wextra -Werror -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=all -I"$top/src" \
    "$top/tests/fuzz/fuzz_script.cpp" "$top/src/port/script.cpp" \
    "$top/src/platform/sys/i_file.cpp" -o "$out/fuzz-script"
cp "$top"/tests/replays/*.txt "$out/corpus/"
cd "$out"
./fuzz-script -runs="$runs" -seed=1 -max_len=4096 -print_final_stats=1 corpus 2>fuzz.log || {
    tail -40 fuzz.log
    exit 1
}
grep -E "^(Done|stat::number_of_executed_units)" fuzz.log
