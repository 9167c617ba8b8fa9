// Mob movement and turret fire. (Being written.)

#include "enemies/mobs.h"

const uint8_t rangetower[5] = {3, 4, 4, 4, 5};
uint32_t turret0[64 * 64];

void MobAi()
{
}
