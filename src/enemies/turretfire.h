// Turret fire: which turrets shoot at a mob, with what, and when they have reloaded.
#pragma once
#include <cstdint>

#include "enemies/waves.h"

extern const uint8_t rangetower[5];
extern uint32_t turret0[64 * 64]; // frame of each cell's last shot, x-major

// The cells that hold a turret that fires (MINIGUN to SNIPER), by the
// turret's range (3, 4 or 5) and map row: bit x of row[range - 3][y] for
// cell (x, y), for the map columns marked in `taken`. Filled from the map
// while the mobs step, a column the first time a mob near it looks for
// turrets; nothing the mobs do changes the map, and nothing of it is kept
// after the step.
struct TurretRows {
    uint64_t row[3][64] = {};
    uint64_t taken = 0;
};

// Fires every turret in reach of mob m on cell (cx, cy); returns the damage
// done and sets slow when a slowing ray has it in range. `turrets` gains the
// columns around the mob that it lacks.
int32_t TurretsFire(TurretRows &turrets, const mob_t &m, int cx, int cy, bool &slow);
