#!/bin/sh
# Instructions of one play frame of the combat replay, by component, counted
# by callgrind over the frames wirekeep-bench times (frames 6000 to 7999).
#
#   tools/dev/bench/frame_profile.sh [BENCH] [CALLGRIND_OUT]
#
# BENCH defaults to build/wirekeep-bench. With CALLGRIND_OUT given and already
# there, it is read instead of running the bench again.
set -eu
bench=${1:-build/wirekeep-bench}
out=${2:-}
frames=2000
if [ -z "$out" ] || [ ! -s "$out" ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    out=${out:-$dir/callgrind.out}
    valgrind --tool=callgrind --toggle-collect='*TimedFrame*' --callgrind-out-file="$out" \
        "$bench" --benchmark_filter=CombatFrame >/dev/null 2>&1
fi
callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null | awk -v frames=$frames '
    function add(name, want) { if (fname == want) cost[name] += ir }
    /PROGRAM TOTALS/ { ir = $1; gsub(",", "", ir); total = ir }
    /\.cpp:/ {
        ir = $1; gsub(",", "", ir)
        fname = $0; sub(/^.*\.cpp:/, "", fname); sub(/\(.*$/, "", fname)
        # Each function once: callgrind_annotate may list it twice.
        if (seen[fname]++) next
        add("fade (PostRender)", "PostRender");
        add("HUD (RenderGameGUI)", "RenderGameGUI");
        add("  text (s_drawtext)", "s_drawtext");
        add("  darkening (DarkRect)", "DarkRect");
        add("  minimap (RenderMap4)", "RenderMap4");
        add("terrain (RenderMap)", "RenderMap");
        add("  points (zlpoint, KeptCorners, Square)", "zlpoint");
        add("  points (zlpoint, KeptCorners, Square)", "KeptCorners");
        add("  points (zlpoint, KeptCorners, Square)", "Square");
        add("lines drawn (zlline + DrawLine2)", "zlline");
        add("lines drawn (zlline + DrawLine2)", "DrawLine2");
        add("mobs drawn (RenderMobs)", "RenderMobs");
        add("line effects (RenderLines)", "RenderLines");
        add("cursor marker (RenderCursor)", "RenderCursor");
        add("logic (ProcAi)", "ProcAi");
        add("  new lines (SpawnLine)", "SpawnLine");
        add("player (PlayerIteraction+Action)", "PlayerIteraction");
        add("player (PlayerIteraction+Action)", "PlayerAction");
        add("input (CoreProcInput)", "CoreProcInput");
    }
    END {
        n = split("fade (PostRender)|HUD (RenderGameGUI)|  text (s_drawtext)|  darkening (DarkRect)|  minimap (RenderMap4)|terrain (RenderMap)|  points (zlpoint, KeptCorners, Square)|lines drawn (zlline + DrawLine2)|mobs drawn (RenderMobs)|line effects (RenderLines)|cursor marker (RenderCursor)|logic (ProcAi)|  new lines (SpawnLine)|player (PlayerIteraction+Action)|input (CoreProcInput)", order, "|");
        printf "%-40s %12s\n", "component", "instr/frame";
        for (i = 1; i <= n; i++)
            printf "%-40s %12d\n", order[i], cost[order[i]] / frames;
        printf "%-40s %12d\n", "whole frame", total / frames;
    }'
