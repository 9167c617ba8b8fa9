#!/bin/sh
# Builds the libFuzzer target of the kept game reader's range checks
# (fuzz_fields.cpp) with clang, with the game on the null platform, and runs
# it for a bounded number of inputs on kept games the replay tool writes of
# the scripts in tests/replays/: the title, the options menu, a fight with
# mobs and line effects, a late wave.
#
#   tests/fuzz/fuzz_fields.sh [RUNS]
#
# Its build and corpus stay in build-fuzz/. Needs build/wirekeep-replay for
# the games. Exits non-zero when the fuzzer finds an input that breaks the
# reader or a game it took (libFuzzer saves it there).
set -e
runs=${1:-10000}
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build-fuzz"
mkdir -p "$out/fields-corpus" "$out/fields-games"
. "$top/tests/fuzz/sources.sh"
clang++ -std=c++20 -g -O2 -Wall -Wextra -Werror -Wno-unused-parameter \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -DWIREKEEP_HEADLESS=1 \
    -fno-sanitize-coverage=trace-cmp \
    -I"$top/src" "$top/tests/fuzz/fuzz_fields.cpp" $sources -o "$out/fuzz-fields"
replay="$top/build/wirekeep-replay"
[ -x "$replay" ] || { echo "fuzz_fields.sh: build $replay first" >&2; exit 1; }
: >"$out/fields-games/list"
for cut in title-new-game.txt:20 menu-tour.txt:300 combat.txt:2000 combat.txt:6000 \
    long-game.txt:30000 title-quit.txt:6; do
    script=${cut%%:*} frame=${cut##*:}
    game="$out/fields-games/${script%.txt}-$frame.wks"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$replay" --frames "$frame" \
        --script "$top/tests/replays/$script" --keep "$frame:$game" >/dev/null
    echo "$game" >>"$out/fields-games/list"
done
# Seeds: a game as it is; in the fights (games 2, 3 and 4), the line pool
# full and the random seed (field 12) set to 65535, which plays a frame that
# reads table_rnd far past its end unless the reader refuses it; a field at
# the high end of its range.
printf '\000' >"$out/fields-corpus/as-is"
for game in 2 3 4; do
    printf "\\00$game\\000\\000\\000\\000\\005\\001\\000\\014\\000\\000\\000\\004\\377\\377" \
        >"$out/fields-corpus/pool-full-seed-$game"
done
printf '\003\003\000\000\000\003\000\000' >"$out/fields-corpus/speed-high"
cd "$out"
WIREKEEP_FUZZ_BASES="$out/fields-games/list" ./fuzz-fields -runs="$runs" -seed=1 -max_len=64 \
    -print_final_stats=1 fields-corpus 2>fuzz-fields.log || {
    tail -40 fuzz-fields.log
    exit 1
}
grep -E "^(Done|stat::number_of_executed_units)" fuzz-fields.log
