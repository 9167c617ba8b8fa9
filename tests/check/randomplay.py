#!/usr/bin/env python3
"""Random play: a seeded generator of long replay scripts, and a check that
two replay tools (a release build and a sanitizer build, say) play one the
same way to its last frame.

    tests/check/randomplay.py script [--seed S] [--frames N]      the script, on standard output
    tests/check/randomplay.py compare TOOL_A TOOL_B [--seed S] [--frames N]

Controls are held for 1 to 30 polls, mostly START, A, L, R and the d-pad,
sometimes two at once, with idle gaps so that presses are fresh.

The script never quits, by construction. A quit is always confirmed on a
highlighted item that only a fresh pure up or down press can reach: the
title's QUIT GAME (the up and down directions toggle between its two items)
and the options menu's "Quit to Main Menu" and "Quit to OS" (six or more
downs from "Return to Game"). Both selections start at their first item, so
a script with no pure UP or DOWN never highlights a quit: START, A or B on
the title starts a game, A or B in the options menu returns to it. The d-pad
here is LEFT, RIGHT and the four diagonals, which still reach every cell.
"""
import os
import subprocess
import sys
import tempfile

# (control, weight): the buttons a game is played with most come up most.
CONTROLS = [
    ("START", 9), ("A", 14), ("L", 9), ("R", 9),
    ("LEFT", 6), ("RIGHT", 6), ("UPLEFT", 5), ("UPRIGHT", 5), ("DOWNLEFT", 5), ("DOWNRIGHT", 5),
    ("B", 4), ("X", 4), ("Y", 4), ("SELECT", 2), ("VOLUP", 1), ("VOLDOWN", 1),
]
NEVER = {"UP", "DOWN"}


class Rng:
    """splitmix64: the same numbers from a seed on every machine and Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def weighted(self, table):
        total = sum(w for _, w in table)
        r = self.below(total)
        for name, w in table:
            if r < w:
                return name
            r -= w
        raise AssertionError("unreachable")


def script(seed, frames):
    """Lines of "N CONTROL..." covering at least the given number of polls."""
    rng = Rng(seed)
    lines = ["# random play, seed %d" % seed]
    polls = 0
    while polls < frames:
        held = [rng.weighted(CONTROLS)]
        if rng.below(4) == 0:
            other = rng.weighted(CONTROLS)
            if other not in held:
                held.append(other)
        assert not NEVER & set(held)
        n = 1 + rng.below(30)
        lines.append("%d %s" % (n, " ".join(held)))
        polls += n
        # An idle gap, so that the next press of the same control is fresh.
        if rng.below(3) != 0:
            gap = 1 + rng.below(10)
            lines.append("%d" % gap)
            polls += gap
    return "\n".join(lines) + "\n"


def compare(tools, seed, frames):
    with tempfile.TemporaryDirectory(prefix="wirekeep-randomplay-") as out:
        path = os.path.join(out, "random.txt")
        with open(path, "w") as f:
            f.write(script(seed, frames))
        got = []
        for i, tool in enumerate(tools):
            base = os.path.join(out, str(i))
            cmd = [tool, "--frames", str(frames), "--script", path, "--events", base + ".events",
                   "--state", "%d:%s.json" % (frames, base), "--frame", "%d:%s.pgm" % (frames, base)]
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            r = subprocess.run(cmd, env=env, stderr=subprocess.PIPE, text=True)
            if r.returncode != 0:
                print("randomplay: %s failed (status %d):\n%s" % (tool, r.returncode, r.stderr))
                return 1
            got.append([open(base + ext, "rb").read() for ext in (".json", ".pgm", ".events")])
        # Reaching the last frame (status 0 above) already shows that no quit
        # was confirmed; the state says the same.
        if b'"GameMode": 6' in got[0][0]:
            print("randomplay: the game ended")
            return 1
        for kind, a, b in zip(("state", "frame", "events"), got[0], got[1]):
            if a != b:
                print("randomplay: the %s at frame %d differs between %s and %s" % (kind, frames, *tools))
                return 1
        modes = got[0][2].count(b" mode 5\n")
        print("randomplay: seed %d, %d frames, %d games started: %s and %s agree"
              % (seed, frames, modes, *tools))
        return 0


def main(argv):
    seed, frames, rest = 1, 60000, []
    i = 0
    while i < len(argv):
        if argv[i] in ("--seed", "--frames") and i + 1 < len(argv):
            value = argv[i + 1]
            if not value.isdigit():
                sys.exit("randomplay: %s wants digits, got %r" % (argv[i], value))
            if argv[i] == "--seed":
                seed = int(value)
            else:
                frames = int(value)
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    if rest == ["script"]:
        sys.stdout.write(script(seed, frames))
        return 0
    if len(rest) == 3 and rest[0] == "compare":
        return compare(rest[1:], seed, frames)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
