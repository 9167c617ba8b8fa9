// Building mounts, buying turrets and plants, and selling, on the cell under
// the cursor.

#include "player/build.h"

#include "core/input.h"
#include "core/sound.h"
#include "enemies/lines.h"
#include "player/cursor.h"
#include "world/level.h"

int32_t cost;
const char tower_name[6][32] = {"MINIGUN", "ANTIAIR", "ARTILER", "SLOWRAY", "SNIPER ", "PLANT  "};
const uint16_t tower_cost[6] = {20, 30, 40, 50, 250, 50};
// Refunds: the bare mount first, then the towers by index.
static const uint16_t sell_cost[7] = {5, 16, 24, 32, 40, 200, 25};

//
// A mount costs more where the ground has to be made first: liquids most,
// then the high and low lands. Codes 7 and 8 never occur in a level and
// cost nothing.
//
static const int32_t mount_price[9] = {10, 50, 15, 30, 50, 40, 50, 0, 0};

//
// BuildEffect: the cell's outline at a fixed height of 1000 (not above the
// terrain), flying apart diagonally and rising: an expanding square.
//
static void BuildEffect(int32_t color)
{
    int32_t ax = cx * 65536, az = cy * 65536;
    // x1, z1, x2, z2 in cells from (ax, az), then vx1, vz1, vx2, vz2.
    static const int32_t edge[4][8] = {
        {0, 0, 1, 0, -8000, -8000, 8000, -8000}, // row cy
        {0, 1, 1, 1, -8000, 8000, 8000, 8000},   // row cy + 1
        {0, 1, 0, 0, -8000, 8000, -8000, -8000}, // column cx
        {1, 1, 1, 0, 8000, 8000, 8000, -8000},   // column cx + 1
    };
    for (int i = 0; i < 4; i++) {
        const int32_t *e = edge[i];
        SetNewLine(20, color, ax + e[0] * 65536, 1000, az + e[1] * 65536, ax + e[2] * 65536, 1000,
                   az + e[3] * 65536, e[4], 2000, e[5], e[6], 2000, e[7]);
        SpawnLine();
    }
}

//
// BuildMount: the cell and its four corners become level ground at height 0
// (the neighbours share those corners), and the liquids around it dry up.
//
static void BuildMount()
{
    map[cx * MAPW + cy] = CELL_MOUNT;
    mapz[cx * CORNERW + cy] = 0;
    mapz[(cx + 1) * CORNERW + cy] = 0;
    mapz[(cx + 1) * CORNERW + (cy + 1)] = 0;
    mapz[cx * CORNERW + (cy + 1)] = 0;

    // Clockwise from the upper left; RaiseLand skips cells off the map.
    static const int8_t around[8][2] = {
        {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
    };
    for (int i = 0; i < 8; i++)
        RaiseLand((int8_t)(cx + around[i][0]), (int8_t)(cy + around[i][1]));
}

//
// PlayerAction: runs after the cursor has moved and the marker is chosen.
// Publishes in cost what the cell offers (the HUD shows it this frame), and
// acts on a fresh A or B: both in one frame still act only once.
//
void PlayerAction()
{
    cost = 0;
    if (cx > 63 || cy > 63)
        return;
    bool confirm = vbutton[BTN_A] == 1 || vbutton[BTN_B] == 1;
    uint8_t t = map[cx * MAPW + cy];

    if (cursorvisual == MARK_MOUNT) {
        if (t > 8)
            return;
        cost = mount_price[t];
        if (confirm && funds >= cost) {
            funds -= cost;
            BuildMount();
            BuildEffect(14);
            PlaySound(SND_ORDER);
        }
    } else if (cursorvisual == MARK_BUY) {
        if (towermenu > 5)
            return;
        cost = tower_cost[towermenu];
        if (confirm && funds >= cost) {
            funds -= cost;
            map[cx * MAPW + cy] = (uint8_t)(CELL_MINIGUN + towermenu);
            BuildEffect(15);
            PlaySound(SND_ORDER);
        }
    }

    if (cursorvisual == MARK_SELL) {
        if (t < CELL_MOUNT || t > CELL_PLANT)
            return;
        cost = sell_cost[t - CELL_MOUNT];
        if (confirm) {
            PlaySound(SND_BEEP);
            funds += cost;
            // A bare mount leaves a bank behind; anything on a mount leaves the mount.
            map[cx * MAPW + cy] = t == CELL_MOUNT ? CELL_SHORE : CELL_MOUNT;
            BuildEffect(4);
        }
    }
}
