// The level: the cell grid, corner heights, region opening waves and the level reset.
#pragma once
#include <array>
#include <cstdint>

// The map is 64 x 64 cells, its corner heights 65 x 65, its regions 8 x 8 of
// 8 x 8 cells each.
constexpr int MAPW = 64;
constexpr int CORNERW = MAPW + 1;
constexpr int REGIONW = 8;
constexpr int REGIONCELLS = 8;

// Cell-type codes stored in map; 97 to 100 exist only inside the terrain renderer.
enum {
    CELL_GROUND = 0,
    CELL_WATER = 1,
    CELL_SHORE = 2,
    CELL_HIGHLAND = 3,
    CELL_HIGHLAND_POOL = 4,
    CELL_LOWLAND = 5,
    CELL_LOWLAND_POOL = 6,
    CELL_BASE = 9,
    CELL_ROAD = 10,
    CELL_MOUNT = 11,
    CELL_MINIGUN = 12,
    CELL_ANTIAIR = 13,
    CELL_ARTILER = 14,
    CELL_SLOWRAY = 15,
    CELL_SNIPER = 16,
    CELL_PLANT = 17,
    CELL_OPENING_ROAD = 97,
    CELL_OPENING = 98,
    CELL_OUTSIDE = 99,
    CELL_LOCKED = 100
};

// Live grids, x-major: map[x * 64 + y], mapz[x * 65 + y], mapunlock[bx * 8 + by].
extern uint8_t map[MAPW * MAPW];
extern int8_t mapz[CORNERW * CORNERW];
extern uint8_t mapunlock[REGIONW * REGIONW];
// The level as shipped, y-major: map0[y * 64 + x], mapu[by * 8 + bx], mapz0[y * 65 + x].
extern const std::array<uint8_t, MAPW * MAPW> map0;
extern const std::array<uint8_t, REGIONW * REGIONW> mapu;
extern const std::array<int8_t, CORNERW * CORNERW> mapz0;

// Where the cursor stands, in 16.16 map units: the level reset puts it in the
// starting region, the player moves it (player/cursor.cpp), and the terrain,
// the mobs and the minimap are drawn around it.
extern int32_t cursorx, cursory;

extern uint8_t wave; // wave in progress or last started; 0 before the first
extern int32_t funds;
extern uint8_t lives;
extern uint16_t wavedelay; // frames to the next wave; 0 while a wave runs

// The level as shipped: cells, corner heights, regions and the cursor's
// start. ResetMap (enemies/waves.cpp) runs it at the start of every game.
void ResetLevel();
void RaiseLand(int8_t x, int8_t y);
// Is cell (x, y) in a region open at the current wave? Never for cells off the map.
bool CellOpen(int x, int y);
