// Turret fire: which turrets shoot at a mob, with what, and when they have reloaded.
#pragma once
#include <cstdint>

#include "enemies/waves.h"

extern const uint8_t rangetower[5];
extern uint32_t turret0[64 * 64]; // frame of each cell's last shot, x-major

// Fires every turret in reach of mob m on cell (cx, cy); returns the damage
// done and sets slow when a slowing ray has it in range.
int32_t TurretsFire(const mob_t &m, int cx, int cy, bool &slow);
