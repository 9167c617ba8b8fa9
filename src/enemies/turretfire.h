// Turret fire: which turrets shoot at a mob, with what, and when they have reloaded.
#pragma once
#include <cstdint>

#include "enemies/waves.h"

extern const uint8_t rangetower[5];
extern uint32_t turret0[64 * 64]; // frame of each cell's last shot, x-major

// The cells that hold a turret that fires (MINIGUN to SNIPER), by map row y
// and the turret's range (3, 4 or 5): bit x of row[y].range[range - 3] for
// cell (x, y), for the map columns marked in `taken`. Filled from the map
// while the mobs step, a column the first time a mob near it looks for
// turrets; nothing the mobs do changes the map, and nothing of it is kept
// after the step.
//
// Beside them, by row, the turrets that cannot fire again in this step
// (`idle`: still reloading when their column was taken, or fired since; the
// frame counter stands still through a step and every reload but the
// slowing ray's is at least one frame), and those that shoot only at flyers
// (`flyers`) or only at the ground (`ground`): most turrets a mob finds in a
// crowd are reloading, and they are passed over without a look.
struct TurretRow {
    uint64_t range[3];
    uint64_t idle, flyers, ground;
};
struct TurretRows {
    TurretRow row[64] = {};
    uint64_t taken = 0;
};

// Fires every turret in reach of mob m on cell (cx, cy); returns the damage
// done and sets slow when a slowing ray has it in range. `turrets` gains the
// columns around the mob that it lacks.
int32_t TurretsFire(TurretRows &turrets, const mob_t &m, int cx, int cy, bool &slow);
