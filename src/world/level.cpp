// The live level: cells, corner heights, opening waves, and the level as shipped.

#include "world/level.h"

#include "zl/fixed.h"

uint8_t map[MAPW * MAPW];
int8_t mapz[CORNERW * CORNERW];
uint8_t mapunlock[REGIONW * REGIONW];

int32_t cursorx, cursory;

uint8_t wave;
int32_t funds;
uint8_t lives;
uint16_t wavedelay;

static inline uint8_t Cell(int x, int y)
{
    return map[x * MAPW + y];
}

// Do all four cells around corner (x, y) have this code?
static bool CornerSurrounded(int x, int y, uint8_t code)
{
    return Cell(x - 1, y - 1) == code && Cell(x, y - 1) == code && Cell(x - 1, y) == code &&
           Cell(x, y) == code;
}

static void LandPass(uint8_t code, int8_t height)
{
    for (int x = 1; x <= MAPW - 2; x++)
        for (int y = 1; y <= MAPW - 2; y++)
            if (CornerSurrounded(x, y, code))
                mapz[x * CORNERW + y] = height;
}

//
// The ripple works in place: the three neighbours it looks at were visited
// earlier in the same pass, so a neighbour that already rippled stops the
// ripple here. The sparse pattern this gives is the level's look.
//
static void RipplePass(uint8_t code, int8_t test, int add, bool sink)
{
    for (int y = 1; y <= MAPW - 2; y++) {
        for (int x = 1; x <= MAPW - 2; x++) {
            if (!CornerSurrounded(x, y, code))
                continue;
            if (mapz[x * CORNERW + y] == test && mapz[(x - 1) * CORNERW + (y - 1)] == test &&
                mapz[x * CORNERW + (y - 1)] == test && mapz[(x - 1) * CORNERW + y] == test)
                mapz[x * CORNERW + y] = sink ? -6 : (int8_t)((x + y + add) & 7);
        }
    }
}

void ResetLevel()
{
    for (int x = 0; x < CORNERW; x++)
        for (int y = 0; y < CORNERW; y++)
            mapz[x * CORNERW + y] = mapz0[y * CORNERW + x];

    for (int x = 0; x < MAPW; x++)
        for (int y = 0; y < MAPW; y++)
            map[x * MAPW + y] = map0[y * MAPW + x];

    // Liquids sink all four corners, the outermost rows and columns included.
    for (int x = 0; x < MAPW; x++) {
        for (int y = 0; y < MAPW; y++) {
            uint8_t c = Cell(x, y);
            if (c == CELL_WATER || c == CELL_HIGHLAND_POOL || c == CELL_LOWLAND_POOL) {
                mapz[x * CORNERW + y] = -8;
                mapz[(x + 1) * CORNERW + y] = -8;
                mapz[(x + 1) * CORNERW + (y + 1)] = -8;
                mapz[x * CORNERW + (y + 1)] = -8;
            }
        }
    }

    LandPass(CELL_GROUND, 4);
    RipplePass(CELL_GROUND, 4, 6, false);
    LandPass(CELL_HIGHLAND, 6);
    RipplePass(CELL_HIGHLAND, 6, 9, false);
    LandPass(CELL_LOWLAND, -2);
    RipplePass(CELL_LOWLAND, -2, 0, true);

    // Regions; the cursor starts in the middle of the region open at wave 0.
    for (int by = 0; by < REGIONW; by++) {
        for (int bx = 0; bx < REGIONW; bx++) {
            mapunlock[bx * REGIONW + by] = mapu[by * REGIONW + bx];
            if (mapunlock[bx * REGIONW + by] == 0) {
                cursorx = (bx * REGIONCELLS + REGIONCELLS / 2) * FRACUNIT;
                cursory = (by * REGIONCELLS + REGIONCELLS / 2) * FRACUNIT;
            }
        }
    }
}

// A mount turns the liquids next to it into the land around them.
void RaiseLand(int8_t x, int8_t y)
{
    if (x < 0 || x >= MAPW || y < 0 || y >= MAPW)
        return;
    uint8_t &c = map[x * MAPW + y];
    if (c == CELL_WATER)
        c = CELL_SHORE;
    if (c == CELL_HIGHLAND_POOL)
        c = CELL_HIGHLAND;
    if (c == CELL_LOWLAND_POOL)
        c = CELL_LOWLAND;
}

//
// Cells off the map belong to no region and are never open; the grid would
// otherwise be read beyond its end.
//
bool CellOpen(int x, int y)
{
    if (x < 0 || x >= MAPW || y < 0 || y >= MAPW)
        return false;
    return mapunlock[(x / REGIONCELLS) * REGIONW + y / REGIONCELLS] <= wave;
}
