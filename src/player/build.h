// Building mounts, buying turrets and plants, and selling.
#pragma once
#include <cstdint>

extern int32_t cost;
extern const char tower_name[6][32];
extern const uint16_t tower_cost[6];

void PlayerAction();
