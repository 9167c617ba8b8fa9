#!/bin/sh
# Builds the kept game reader's libFuzzer target with clang, with the game on
# the null platform, and runs it for a bounded number of inputs, starting
# from kept games the replay tool writes of the scripts in tests/replays/.
#
#   tests/fuzz/fuzz_keptgame.sh [RUNS]
#
# Comparisons are not traced: the checksum's loop over every byte would cost
# more than all the rest. Its build and corpus stay in build-fuzz/. Needs
# build/wirekeep-replay for the seed kept games. Exits non-zero when the fuzzer finds an input that
# breaks the reader or a game it took (libFuzzer saves it there).
set -e
runs=${1:-200000}
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build-fuzz"
mkdir -p "$out/keptgame-corpus"
. "$top/tests/fuzz/sources.sh"
clang++ -std=c++20 -g -O2 -Wall -Wextra -Werror -Wno-unused-parameter \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -DWIREKEEP_HEADLESS=1 \
    -fno-sanitize-coverage=trace-cmp \
    -I"$top/src" "$top/tests/fuzz/fuzz_keptgame.cpp" $sources -o "$out/fuzz-keptgame"
# Seeds: the head of a real kept game (first byte even), and patches (odd)
# of a value in the header, the modes and the level.
replay="$top/build/wirekeep-replay"
if [ -x "$replay" ]; then
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$replay" --frames 30 \
        --script "$top/tests/replays/menu-tour.txt" --keep "30:$out/seed.wks" >/dev/null
    { printf '\000'; head -c 1000 "$out/seed.wks"; } >"$out/keptgame-corpus/head"
fi
printf '\001\024\000\000\006' >"$out/keptgame-corpus/patch-mode"
printf '\001\100\000\000\001\200\060\001\021' >"$out/keptgame-corpus/patch-level"
cd "$out"
./fuzz-keptgame -runs="$runs" -seed=1 -max_len=512 -print_final_stats=1 keptgame-corpus \
    2>fuzz-keptgame.log || {
    tail -40 fuzz-keptgame.log
    exit 1
}
grep -E "^(Done|stat::number_of_executed_units)" fuzz-keptgame.log
