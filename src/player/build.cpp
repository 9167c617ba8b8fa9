// Building, buying and selling. (Being written.)

#include "player/build.h"

int32_t cost;
const char tower_name[6][32] = {"MINIGUN", "ANTIAIR", "ARTILER", "SLOWRAY", "SNIPER ", "PLANT  "};
const uint16_t tower_cost[6] = {20, 30, 40, 50, 250, 50};
// Refunds: the bare mount first, then the towers by index.
const uint16_t sell_cost[7] = {5, 16, 24, 32, 40, 200, 25};

void PlayerAction()
{
}
