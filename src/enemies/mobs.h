// Mob movement and turret fire.
#pragma once
#include <cstdint>

extern const uint8_t rangetower[5];
extern uint32_t turret0[64 * 64];  // frame of each cell's last shot, x-major

void MobAi();
