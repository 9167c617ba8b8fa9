// The path field: distances and directions to the base over the road, on a
// 32 x 32 grid of 2 x 2-cell squares.

#include "enemies/waves.h"

#include "world/level.h"

int32_t aimap[32 * 32];
int32_t dirmap[32 * 32];

// The square being built on; becomes the spawn square at the end.
static int32_t lastsx, lastsy;
// Squares reached in the current pass. Eight bits, as it always was: a pass
// that reaches a whole multiple of 256 squares ends the search.
static uint8_t reached;

//
// Reach: a square not yet measured gets the next distance and the direction
// back toward the square it was reached from.
//
static void Reach(int sx, int sy, int d, int32_t code)
{
    int32_t &a = aimap[32 * sx + sy];
    if (a != AIM_UNREACHED)
        return;
    a = d;
    dirmap[32 * sx + sy] = code;
    lastsx = sx;
    lastsy = sy;
    reached++;
}

//
// BuildPathField: a breadth-first search from the base outward, one full
// scan of the grid per distance layer. Squares are judged by their upper
// left cell only; the road is laid out in aligned 2 x 2 blocks. The last
// square reached, one of the farthest from the base, is where mobs enter.
//
// The distance counter is eight bits: after the layer written by D = 255
// the search starts over at the base, finds nothing new and stops, so road
// beyond 256 steps stays unreached. dirmap is never cleared: squares the
// search does not reach keep their old codes.
//
void BuildPathField()
{
    // Without an open base the mobs enter at the map's corner square.
    lastsx = 0;
    lastsy = 0;
    for (int sy = 0; sy < 32; sy++) {
        for (int sx = 0; sx < 32; sx++) {
            int32_t &a = aimap[32 * sx + sy];
            uint8_t cell = map[(2 * sx) * 64 + 2 * sy];
            if (mapunlock[8 * (sx / 4) + sy / 4] > wave) {
                a = AIM_BLOCKED;
            } else if (cell == CELL_BASE) {
                a = 0;
                lastsx = sx;
                lastsy = sy;
            } else if (cell == CELL_ROAD) {
                a = AIM_UNREACHED;
            } else {
                a = AIM_BLOCKED;
            }
        }
    }

    // The outermost rows and columns are reached but never expanded.
    uint8_t d = 0;
    do {
        reached = 0;
        for (int sy = 1; sy <= 30; sy++) {
            for (int sx = 1; sx <= 30; sx++) {
                if (aimap[32 * sx + sy] != d)
                    continue;
                Reach(sx - 1, sy, d + 1, 1);
                Reach(sx + 1, sy, d + 1, 3);
                Reach(sx, sy - 1, d + 1, 2);
                Reach(sx, sy + 1, d + 1, 0);
            }
        }
        d++;
    } while (reached != 0);

    spawnx = 131072 * lastsx + 65536;
    spawny = 131072 * lastsy + 65536;
}
