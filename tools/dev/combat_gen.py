#!/usr/bin/env python3
"""Writes combat.txt, the replay of a real game: start from the title, build
mounts and turrets by the road near the base with the d-pad, L/R, A and X/Y,
and play on for more than ten waves.

The cursor is followed here exactly as the game moves it (a fixed step per
frame in each mode, 65536 per cell), so that every A lands on the cell meant.

    python3 tools/dev/combat_gen.py > tests/replays/combat.txt
"""

SPEED = {0: 10000, 1: 8000, 2: 8000, 3: 20000, 4: 0}  # per cursor mode
CELL = 65536


class Script:
    def __init__(self):
        self.lines = []
        self.poll = 0          # polls written so far; frame k sees poll k - 1
        self.mode = 0
        self.x = 28 * CELL     # the cursor as the level reset leaves it
        self.y = 44 * CELL
        self.towermenu = 0

    def say(self, text):
        self.lines.append("# " + text)

    def hold(self, n, *names):
        if n > 0:
            self.lines.append(" ".join([str(n)] + list(names)))
            self.poll += n

    def idle(self, n):
        self.hold(n)

    def until(self, poll):
        """Idle up to the given poll."""
        assert poll >= self.poll, (poll, self.poll)
        self.idle(poll - self.poll)

    def press(self, name):
        """One poll with the button down, one with it up."""
        self.hold(1, name)
        self.idle(1)

    def next_mode(self):
        self.press("R")
        self.mode = (self.mode + 1) % 5

    def prev_mode(self):
        self.press("L")
        self.mode = (self.mode + 4) % 5

    def move(self, cx, cy):
        s = SPEED[self.mode]
        for axis in "xy":
            pos = self.x if axis == "x" else self.y
            cell = cx if axis == "x" else cy
            goal = cell * CELL + CELL // 2
            n = round(abs(goal - pos) / s)
            up = goal > pos
            pos += n * s if up else -n * s
            assert cell * CELL <= pos < (cell + 1) * CELL, (axis, cell, pos)
            name = ("RIGHT" if up else "LEFT") if axis == "x" else ("DOWN" if up else "UP")
            self.hold(n, name)
            if axis == "x":
                self.x = pos
            else:
                self.y = pos
        self.idle(1)

    def tower(self, index):
        """Choose a tower in the BUY list with X and Y."""
        assert self.mode == 1
        while self.towermenu < index:
            self.press("X")
            self.towermenu += 1
        while self.towermenu > index:
            self.press("Y")
            self.towermenu -= 1

    def buy(self, cx, cy, index=None):
        assert self.mode == 1
        self.move(cx, cy)
        if index is not None:
            self.tower(index)
        self.press("A")


MINIGUN, ANTIAIR, ARTILER, SLOWRAY, SNIPER, PLANT = range(6)


def main():
    s = Script()
    s.say("The title: NEW GAME with A; play from frame 12.")
    s.idle(10)
    s.press("A")
    s.idle(20)

    s.say("SCAN -> BUY. Waves 1 and 2 come through undefended: four lives lost.")
    s.next_mode()
    s.move(28, 42)
    s.until(1100)

    s.say("MINIGUNs on the ready mounts beside the last stretch of road.")
    s.buy(28, 42)
    s.buy(25, 42)
    s.buy(25, 44)
    s.buy(28, 40)

    s.until(2300)
    s.say("Wave 4 brings flyers: an ANTIAIR (X once) at the bend.")
    s.buy(25, 40, ANTIAIR)

    s.until(3300)
    s.say("A new mount on the ground left of the road (10 GP).")
    s.buy(24, 43)

    s.until(4450)
    s.say("A PLANT on the mount by the base: 5 GP at the start of every wave.")
    s.buy(29, 43, PLANT)

    s.until(4600)
    s.say("Watch wave 7 from SCAN, over the turrets.")
    s.prev_mode()
    s.move(27, 39)

    s.until(6300)
    s.say("BUY -> SELL: sell the MINIGUN at (28, 40) (16 GP back), then an ARTILER there.")
    s.next_mode()
    s.next_mode()
    s.move(28, 40)
    s.press("A")
    s.prev_mode()
    s.buy(28, 40, ARTILER)

    s.until(7600)
    s.say("A SLOWRAY on the mounts below the base.")
    s.buy(27, 46, SLOWRAY)

    s.until(8600)
    s.say("A second new mount, on the ground at (24, 41).")
    s.buy(24, 41)

    s.until(9800)
    s.say("A MINIGUN on it (Y three times).")
    s.buy(24, 41, MINIGUN)

    s.until(11200)
    s.say("An ARTILER on the first new mount (X twice).")
    s.buy(24, 43, ARTILER)

    s.until(11950)
    s.say("SCAN over the base for the last frames.")
    s.prev_mode()
    s.move(28, 43)

    print("# A real game, written by combat_gen.py; regenerate it rather than edit it.")
    for line in s.lines:
        print(line)


if __name__ == "__main__":
    main()
