#!/bin/sh
# Instructions of one frame, by component, counted by callgrind over the
# frames wirekeep-bench times: the combat replay's play frame (frames 6000 to
# 7999), the worst case or the idle title.
#
#   tools/dev/bench/frame_profile.sh [--frame combat|worst|title] [BENCH] [CALLGRIND_OUT]
#
# BENCH defaults to build/wirekeep-bench. With CALLGRIND_OUT given and already
# there, it is read instead of running the bench again.
#
# The bench switches callgrind's instrumentation on for its timed loops only
# (it is built with valgrind's header for that), so the calls counted are
# those of the timed frames alone; within the loops only TimedFrame is
# counted, not the bench's own work between frames. A row's figure is its
# function's inclusive cost over the number of timed frames.
set -eu
frame=combat
if [ "${1:-}" = --frame ]; then
    frame=$2
    shift 2
fi
case "$frame" in
combat) filter=CombatFrame ;;
worst) filter=WorstFrame ;;
title) filter=TitleFrame ;;
*) echo "frame_profile: --frame is combat, worst or title, not '$frame'" >&2; exit 2 ;;
esac
bench=${1:-build/wirekeep-bench}
out=${2:-}
if [ -z "$out" ] || [ ! -s "$out" ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    out=${out:-$dir/callgrind.out}
    valgrind --tool=callgrind --instr-atstart=no --toggle-collect='*TimedFrame*' \
        --callgrind-out-file="$out" "$bench" --benchmark_filter="^BM_$filter" >/dev/null 2>&1
fi

# The timed frames: the calls of TimedFrame in the profile. Function names
# are written once in full and then by their number alone.
frames=$(awk '
    /^c?fn=\(/ {
        id = $1; sub(/^c?fn=/, "", id); sub(/\).*$/, ")", id)
        name = $0; sub(/^c?fn=\([0-9]+\) ?/, "", name)
        if (name != "") names[id] = name
        callee = ($1 ~ /^cfn=/) ? names[id] : ""
        next
    }
    /^calls=/ { if (callee ~ /TimedFrame/) { n = $1; sub(/^calls=/, "", n); total += n } }
    END { print total + 0 }' "$out")
if [ "$frames" -eq 0 ]; then
    echo "frame_profile: no timed frame counted (is $bench built with valgrind/callgrind.h?)" >&2
    exit 1
fi

callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null | awk -v frames="$frames" -v kind="$frame" '
    function add(name, want) { if (fname == want) cost[name] += ir }
    /PROGRAM TOTALS/ { ir = $1; gsub(",", "", ir); total = ir }
    /\.(cpp|h):/ {
        ir = $1; gsub(",", "", ir)
        fname = $0; sub(/^.*\.(cpp|h):/, "", fname); sub(/\(.*$/, "", fname); sub(/ \[.*$/, "", fname)
        # Each function once: callgrind_annotate may list it twice, under
        # its own file and under a header inlined into it, the whole first.
        if (seen[fname]++) next
        add("fade (PostRender)", "PostRender");
        add("title (ProcGameMainMenu)", "ProcGameMainMenu");
        add("  lines (DrawLine2)", "DrawLine2");
        add("  bands (TitleBands)", "TitleBands");
        add("HUD (RenderGameGUI)", "RenderGameGUI");
        add("  text (s_drawtext)", "s_drawtext");
        add("  darkening (DarkRect, DarkRun)", "DarkRect");
        add("  darkening (DarkRect, DarkRun)", "DarkRun");
        add("  minimap (RenderMap4)", "RenderMap4");
        add("terrain (RenderMap)", "RenderMap");
        add("points (zlpoint, KeptCorners, insets)", "zlpoint");
        add("points (zlpoint, KeptCorners, insets)", "KeptCorners");
        add("points (zlpoint, KeptCorners, insets)", "ProjectInset");
        add("lines drawn (zlline + DrawLine2)", "zlline");
        add("lines drawn (zlline + DrawLine2)", "DrawLine2");
        add("mobs drawn (RenderMobs)", "RenderMobs");
        add("  matrix products (zltranslate, zlrotate*)", "zltranslate");
        add("  matrix products (zltranslate, zlrotate*)", "zlrotatex");
        add("  matrix products (zltranslate, zlrotate*)", "zlrotatey");
        add("  matrix products (zltranslate, zlrotate*)", "zlrotatez");
        add("line effects (RenderLines)", "RenderLines");
        add("cursor marker (RenderCursor)", "RenderCursor");
        add("logic (ProcAi)", "ProcAi");
        add("  turret fire (TurretsFire)", "TurretsFire");
        add("  new lines (SpawnLine)", "SpawnLine");
        add("player (PlayerIteraction+Action)", "PlayerIteraction");
        add("player (PlayerIteraction+Action)", "PlayerAction");
        add("input (CoreProcInput)", "CoreProcInput");
    }
    END {
        if (kind == "title")
            rows = "fade (PostRender)|title (ProcGameMainMenu)|  lines (DrawLine2)|  bands (TitleBands)|  text (s_drawtext)|  darkening (DarkRect, DarkRun)|input (CoreProcInput)"
        else
            rows = "fade (PostRender)|HUD (RenderGameGUI)|  text (s_drawtext)|  darkening (DarkRect, DarkRun)|  minimap (RenderMap4)|terrain (RenderMap)|points (zlpoint, KeptCorners, insets)|lines drawn (zlline + DrawLine2)|mobs drawn (RenderMobs)|  matrix products (zltranslate, zlrotate*)|line effects (RenderLines)|cursor marker (RenderCursor)|logic (ProcAi)|  turret fire (TurretsFire)|  new lines (SpawnLine)|player (PlayerIteraction+Action)|input (CoreProcInput)"
        n = split(rows, order, "|");
        printf "%s frame, %d frames counted\n", kind, frames;
        printf "%-40s %12s\n", "component", "instr/frame";
        for (i = 1; i <= n; i++)
            printf "%-40s %12d\n", order[i], cost[order[i]] / frames;
        printf "%-40s %12d\n", "whole frame", total / frames;
    }'
