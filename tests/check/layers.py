#!/usr/bin/env python3
"""Checks the layering of src/: every #include "folder/file.h" must point to
the same folder or one below it, so no two folders include each other and
there is no cycle. Also keeps SDL, the browser and the operating system's
own headers inside platform/. Prints the folder order; exits 1 on a fault.

    tests/check/layers.py [SRC_DIR]
"""
import os
import re
import sys

# Lowest first. Each folder may include its own headers and those of the
# folders before it.
LAYERS = ["platform", "port", "core", "raster", "zl", "world", "enemies", "player", "title", "game"]
# Compiled-in data: may include the header that declares each table, but
# nothing includes tables/.
DATA = "tables"

# Headers that only the platform layer may include.
PLATFORM_ONLY = re.compile(r"^(SDL|mikmod|emscripten|sys/|unistd\.h|fcntl\.h|dirent\.h|windows\.h)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    src = os.path.normpath(src)
    rank = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    edges = {}
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in rank and folder != DATA:
            faults.append(f"src/{folder}/: a folder the layering does not know; add it to LAYERS")
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                fpath = os.path.join(root, name)
                rel = os.path.relpath(fpath, os.path.dirname(src))
                with open(fpath, encoding="utf-8") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = f"{rel}:{lineno}"
                        if kind == "<":
                            if folder != "platform" and PLATFORM_ONLY.match(target):
                                faults.append(f"{where}: <{target}> belongs in platform/ only")
                            continue
                        if "/" not in target and not os.path.exists(os.path.join(root, target)):
                            faults.append(f"{where}: \"{target}\" is not beside it; name its folder")
                            continue
                        to = target.split("/")[0] if "/" in target else folder
                        if to == folder:
                            continue
                        edges.setdefault(folder, set()).add(to)
                        if to == DATA:
                            faults.append(f"{where}: includes {target}; nothing includes tables/")
                        elif to not in rank:
                            faults.append(f"{where}: includes {target} from an unknown folder")
                        elif folder == DATA:
                            if to == "game":
                                faults.append(f"{where}: tables/ holds data only; it may not include game/")
                        elif rank[to] > rank[folder]:
                            faults.append(f"{where}: {folder}/ includes {target}, which is above it")

    # Belt and braces: no cycle between folders, whatever the order says.
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                faults.append("cycle between folders: " + " -> ".join(trail + [node, nxt]))
            elif not state.get(nxt):
                visit(nxt, trail + [node])
        state[node] = 2

    for node in sorted(edges):
        if not state.get(node):
            visit(node, [])

    print("layers, lowest first: " + " <- ".join(LAYERS) + f"; {DATA}/ is data beside them")
    for fault in faults:
        print("  " + fault)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print("no upward include and no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
