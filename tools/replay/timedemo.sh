#!/bin/sh
# Runs a replay several times headless and reports the mean and spread of its frame rate.
#   tools/replay/timedemo.sh SCRIPT FRAMES [RUNS]
set -e
script=$1
frames=${2:-10000}
runs=${3:-5}
[ -n "$script" ] || { echo "usage: $0 SCRIPT FRAMES [RUNS]" >&2; exit 2; }
replay="$(dirname "$0")/../../build/wirekeep-replay"
i=0
while [ $i -lt "$runs" ]; do
    "$replay" --frames "$frames" --script "$script" --timedemo
    i=$((i + 1))
done | awk '{ fps = $(NF-1); n++; s += fps; ss += fps * fps; if (n == 1 || fps < lo) lo = fps; if (fps > hi) hi = fps }
    END { m = s / n; sd = sqrt(ss / n - m * m); printf "%d runs of %d frames: mean %.1f fps, sd %.1f, min %.1f, max %.1f\n", n, '"$frames"', m, sd, lo, hi }'
