// The live level: cells, corner heights, opening waves, and the level reset.

#include "world/level.h"

#include "enemies/lines.h"
#include "enemies/waves.h"
#include "player/cursor.h"

uint8_t map[64 * 64];
int8_t mapz[65 * 65];
uint8_t mapunlock[8 * 8];

uint8_t wave;
int32_t funds;
uint8_t lives;
uint16_t wavedelay;

static inline uint8_t Cell(int x, int y)
{
    return map[x * 64 + y];
}

// Do all four cells around corner (x, y) have this code?
static bool CornerSurrounded(int x, int y, uint8_t code)
{
    return Cell(x - 1, y - 1) == code && Cell(x, y - 1) == code &&
           Cell(x - 1, y) == code && Cell(x, y) == code;
}

static void LandPass(uint8_t code, int8_t height)
{
    for (int x = 1; x <= 62; x++)
        for (int y = 1; y <= 62; y++)
            if (CornerSurrounded(x, y, code))
                mapz[x * 65 + y] = height;
}

//
// The ripple works in place: the three neighbours it looks at were visited
// earlier in the same pass, so a neighbour that already rippled stops the
// ripple here. The sparse pattern this gives is the level's look.
//
static void RipplePass(uint8_t code, int8_t test, int add, bool sink)
{
    for (int y = 1; y <= 62; y++) {
        for (int x = 1; x <= 62; x++) {
            if (!CornerSurrounded(x, y, code))
                continue;
            if (mapz[x * 65 + y] == test && mapz[(x - 1) * 65 + (y - 1)] == test &&
                mapz[x * 65 + (y - 1)] == test && mapz[(x - 1) * 65 + y] == test)
                mapz[x * 65 + y] = sink ? -6 : (int8_t)((x + y + add) & 7);
        }
    }
}

void ResetMap()
{
    for (int x = 0; x <= 64; x++)
        for (int y = 0; y <= 64; y++)
            mapz[x * 65 + y] = mapz0[y * 65 + x];

    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            map[x * 64 + y] = map0[y * 64 + x];

    // Liquids sink all four corners, the outermost rows and columns included.
    for (int x = 0; x < 64; x++) {
        for (int y = 0; y < 64; y++) {
            uint8_t c = Cell(x, y);
            if (c == CELL_WATER || c == CELL_HIGHLAND_POOL || c == CELL_LOWLAND_POOL) {
                mapz[x * 65 + y] = -8;
                mapz[(x + 1) * 65 + y] = -8;
                mapz[(x + 1) * 65 + (y + 1)] = -8;
                mapz[x * 65 + (y + 1)] = -8;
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
    for (int by = 0; by < 8; by++) {
        for (int bx = 0; bx < 8; bx++) {
            mapunlock[bx * 8 + by] = mapu[by * 8 + bx];
            if (mapunlock[bx * 8 + by] == 0) {
                cursorx = (bx * 8 + 4) * 65536;
                cursory = (by * 8 + 4) * 65536;
            }
        }
    }

    wave = 0;
    funds = 100;
    for (int i = 0; i < 128; i++)
        mob[i].hp = 0;
    for (int i = 0; i < 128; i++)
        vline[i].life = 0;
    wavedelay = 400;
    lives = 20;
}

// A mount turns the liquids next to it into the land around them.
void RaiseLand(int8_t x, int8_t y)
{
    if (x < 0 || x > 63 || y < 0 || y > 63)
        return;
    uint8_t &c = map[x * 64 + y];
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
    if (x < 0 || x > 63 || y < 0 || y > 63)
        return false;
    return mapunlock[(x / 8) * 8 + y / 8] <= wave;
}
