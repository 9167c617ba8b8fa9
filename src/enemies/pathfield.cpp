// The path field: distances and directions to the base over the road, on a
// 32 x 32 grid of 2 x 2-cell squares.

#include "enemies/waves.h"

#include "world/level.h"

int32_t aimap[PATHW * PATHW];
int32_t dirmap[PATHW * PATHW];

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
    int32_t &a = aimap[PATHW * sx + sy];
    if (a != AIM_UNREACHED)
        return;
    a = d;
    dirmap[PATHW * sx + sy] = code;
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
    for (int sy = 0; sy < PATHW; sy++) {
        for (int sx = 0; sx < PATHW; sx++) {
            int32_t &a = aimap[PATHW * sx + sy];
            uint8_t cell = map[(2 * sx) * MAPW + 2 * sy];
            if (!CellOpen(2 * sx, 2 * sy)) {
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
        for (int sy = 1; sy <= PATHW - 2; sy++) {
            for (int sx = 1; sx <= PATHW - 2; sx++) {
                if (aimap[PATHW * sx + sy] != d)
                    continue;
                Reach(sx - 1, sy, d + 1, WALK_RIGHT);
                Reach(sx + 1, sy, d + 1, WALK_LEFT);
                Reach(sx, sy - 1, d + 1, WALK_DOWN);
                Reach(sx, sy + 1, d + 1, WALK_UP);
            }
        }
        d++;
    } while (reached != 0);

    spawnx = PATHSQUARE * lastsx + FRACUNIT;
    spawny = PATHSQUARE * lastsy + FRACUNIT;
}
