// Building mounts, buying turrets and plants, and selling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks.h"
#include "enemies/lines.h"
#include "player/build.h"
#include "player/cursor.h"
#include "testutil.h"

namespace {

// A reference to the shared list that RecordEvent fills, so clearing it here also clears what the
// hook has heard.
std::vector<std::string> &events = Heard();

// Every test starts from a fresh game with no events heard, events routed into that list and
// towermenu at 0, so marker 3 buys the first tower unless a test picks another.
struct BuildTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        events.clear();
        hooks.event = RecordEvent;
        towermenu = 0;
    }
    // The hook is unset so events from later tests are not recorded into this list.
    void TearDown() override { hooks.event = nullptr; }
};

// The map is 64 by 64 and indexed x * 64 + y, so (14, 10) is entry 906; the reference lets tests
// write cells as well as read them.
uint8_t &Cell(int x, int y)
{
    return map[x * 64 + y];
}
// Corners form a 65 by 65 grid because 64 cells need 65 edges per row; (64, 64), the map's far
// corner, is entry 4224.
int8_t &Corner(int x, int y)
{
    return mapz[x * 65 + y];
}

// Counts live effect lines among the first 128; building and selling each start four.
int LiveLines()
{
    int n = 0;
    for (int i = 0; i < 128; i++)
        n += vline[i].life > 0;
    return n;
}

// One play frame's action on cell (x, y) with the given marker.
void Act(int x, int y, int visual, bool confirm)
{
    // cx and cy pick the cell, and cursorvisual is the marker PlayerAction acts on.
    cx = (uint8_t)x;
    cy = (uint8_t)y;
    cursorvisual = (uint8_t)visual;
    // 1 is a fresh press; the holding test shows that 2, a held button, does nothing.
    vbutton[BTN_A] = confirm ? 1 : 0;
    PlayerAction();
}

// First cell of the shipped level holding the code.
void Find(int code, int &x, int &y)
{
    // Columns are scanned before rows, so the match with the lowest x and then the lowest y wins;
    // x and y are left on it.
    for (x = 0; x < 64; x++)
        for (y = 0; y < 64; y++)
            if (Cell(x, y) == code)
                return;
    FAIL() << "no cell of code " << code;
}

TEST_F(BuildTest, MountPriceByTerrainWithTheFundsEdges)
{
    // Price by terrain code 0 to 6, e.g. code 2 costs 15. Spare -1 checks that funds one short of
    // the price leave everything as it was.
    const int price[7] = {10, 50, 15, 30, 50, 40, 50};
    for (int t = 0; t <= 6; t++) {
        for (int spare : {0, -1}) {
            FreshGame();
            events.clear();
            int x, y;
            Find(t, x, y);
            // For terrain 1 the price is 50: funds of 50 buy and leave 0, funds of 49 stay 49.
            funds = price[t] + spare;
            Act(x, y, 2, true);
            EXPECT_EQ(cost, price[t]) << "terrain " << t;
            if (spare == 0) {
                EXPECT_EQ(funds, 0);
                EXPECT_EQ(Cell(x, y), CELL_MOUNT);
                EXPECT_EQ(events, std::vector<std::string>{"sound 2"});
                EXPECT_EQ(LiveLines(), 4);
                EXPECT_EQ(vline[0].color, 14);
            } else {
                EXPECT_EQ(funds, price[t] - 1) << "one short: nothing happens";
                EXPECT_EQ(Cell(x, y), t);
                EXPECT_TRUE(events.empty());
                EXPECT_EQ(LiveLines(), 0);
            }
        }
    }
}

// Marker 2 without confirm only shows the price, marker 0 clears it, and marker 1 does nothing
// even when confirmed.
TEST_F(BuildTest, PriceIsShownWithoutConfirm)
{
    int x, y;
    Find(CELL_WATER, x, y);
    Act(x, y, 2, false);
    EXPECT_EQ(cost, 50);
    EXPECT_EQ(Cell(x, y), CELL_WATER);
    EXPECT_EQ(funds, 100);
    Act(x, y, 0, false);
    EXPECT_EQ(cost, 0) << "no action offered, no price";
    Act(x, y, 1, true);
    EXPECT_EQ(cost, 0);
    EXPECT_EQ(Cell(x, y), CELL_WATER);
}

TEST_F(BuildTest, BuyEachTowerWithTheFundsEdges)
{
    for (int i = 0; i < 6; i++) {
        for (int spare : {0, -1}) {
            FreshGame();
            events.clear();
            towermenu = (uint8_t)i;
            // The shipped level has a mount at (14, 10), so the tower tests buy there without
            // building first.
            ASSERT_EQ(Cell(14, 10), CELL_MOUNT);
            int8_t before = Corner(14, 10);
            funds = tower_cost[i] + spare;
            Act(14, 10, 3, true);
            EXPECT_EQ(cost, tower_cost[i]);
            if (spare == 0) {
                // Menu entry i gives cell code 12 + i, so entries 0 to 5 give codes 12 to 17.
                EXPECT_EQ(Cell(14, 10), 12 + i);
                EXPECT_EQ(funds, 0);
                EXPECT_EQ(events, std::vector<std::string>{"sound 2"});
                EXPECT_EQ(LiveLines(), 4);
                EXPECT_EQ(vline[3].color, 15);
                EXPECT_EQ(Corner(14, 10), before) << "buying leaves the heights alone";
            } else {
                EXPECT_EQ(Cell(14, 10), CELL_MOUNT);
                EXPECT_EQ(funds, tower_cost[i] - 1);
                EXPECT_TRUE(events.empty());
            }
        }
    }
    const int prices[6] = {20, 30, 40, 50, 250, 50};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(tower_cost[i], prices[i]);
    EXPECT_STREQ(tower_name[4], "SNIPER ");
    EXPECT_STREQ(tower_name[5], "PLANT  ");
}

TEST_F(BuildTest, SellEachKind)
{
    // Cell code, refund, what it leaves.
    const struct {
        int code, refund, leaves;
    } cases[] = {
        {11, 5, 2},   {12, 16, 11},  {13, 24, 11}, {14, 32, 11},
        {15, 40, 11}, {16, 200, 11}, {17, 25, 11},
    };
    for (auto c : cases) {
        FreshGame();
        events.clear();
        Cell(14, 10) = (uint8_t)c.code;
        funds = 0;
        // Without confirm the refund is only shown as cost, and the cell stays as it was.
        Act(14, 10, 4, false);
        EXPECT_EQ(cost, c.refund) << c.code;
        EXPECT_EQ(Cell(14, 10), c.code);
        Act(14, 10, 4, true);
        EXPECT_EQ(funds, c.refund);
        EXPECT_EQ(Cell(14, 10), c.leaves);
        EXPECT_EQ(events, std::vector<std::string>{"sound 1"});
        EXPECT_EQ(LiveLines(), 4);
        EXPECT_EQ(vline[0].color, 4);
    }
}

// Two sales in a row: the sniper gives 200 and leaves a mount, then the mount gives 5 and leaves
// shore, which then costs 15 to build on.
TEST_F(BuildTest, SellingASniperLeavesAMountThenAShore)
{
    Cell(14, 10) = CELL_SNIPER;
    funds = 0;
    Act(14, 10, 4, true);
    EXPECT_EQ(funds, 200);
    EXPECT_EQ(Cell(14, 10), CELL_MOUNT);
    vbutton[BTN_A] = 0;
    Act(14, 10, 4, true);
    EXPECT_EQ(funds, 205);
    EXPECT_EQ(Cell(14, 10), CELL_SHORE);
    Act(14, 10, 2, false);
    EXPECT_EQ(cost, 15) << "building again costs the shore price";
}

// A and B fresh together buy once: ground costs 10, so 100 becomes 90 with one event.
TEST_F(BuildTest, HoldingDoesNotRepeatAndAPlusBBuysOnce)
{
    int x, y;
    Find(CELL_GROUND, x, y);
    cx = (uint8_t)x;
    cy = (uint8_t)y;
    cursorvisual = 2;
    vbutton[BTN_A] = 1;
    vbutton[BTN_B] = 1;
    PlayerAction();
    EXPECT_EQ(funds, 90);
    EXPECT_EQ(events.size(), 1u);

    // Marker 3 now sits on the mount just built, so with towermenu 0 a fresh B buys the first
    // tower for 20, leaving 70.
    cursorvisual = 3;
    vbutton[BTN_A] = 2;
    vbutton[BTN_B] = 2;
    PlayerAction();
    EXPECT_EQ(funds, 90) << "held buttons do not buy";
    vbutton[BTN_A] = 0;
    vbutton[BTN_B] = 1;
    PlayerAction();
    EXPECT_EQ(funds, 70) << "B alone confirms";
    EXPECT_EQ(Cell(x, y), CELL_MINIGUN);
}

TEST_F(BuildTest, BuildEffectTracesTheCellOutline)
{
    int x, y;
    Find(CELL_GROUND, x, y);
    Act(x, y, 2, true);
    // Cell coordinates are scaled by 65536, so each line lies on one edge of the cell's square.
    const int32_t ax = x * 65536, az = y * 65536;
    // x1, z1, x2, z2, vx1, vz1, vx2, vz2.
    const int32_t expect[4][8] = {
        {ax, az, ax + 65536, az, -8000, -8000, 8000, -8000},
        {ax, az + 65536, ax + 65536, az + 65536, -8000, 8000, 8000, 8000},
        {ax, az + 65536, ax, az, -8000, 8000, -8000, -8000},
        {ax + 65536, az + 65536, ax + 65536, az, 8000, 8000, 8000, -8000},
    };
    for (int i = 0; i < 4; i++) {
        const vline_t &l = vline[i];
        // Each line lives 20 frames, starts at height 1000 and rises by 2000, while its ends drift
        // 8000 outward from the cell.
        EXPECT_EQ(l.life, 20);
        EXPECT_EQ(l.y1, 1000);
        EXPECT_EQ(l.y2, 1000);
        EXPECT_EQ(l.vy1, 2000);
        EXPECT_EQ(l.vy2, 2000);
        const int32_t got[8] = {l.x1, l.z1, l.x2, l.z2, l.vx1, l.vz1, l.vx2, l.vz2};
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(got[k], expect[i][k]) << "line " << i << " field " << k;
    }
}

TEST_F(BuildTest, LakeShoreOnTheShippedLevel)
{
    // Cell (16, 19) is water with water below and to the right.
    ASSERT_EQ(Cell(16, 19), CELL_WATER);
    Act(16, 19, 2, true);
    EXPECT_EQ(funds, 50);
    EXPECT_EQ(Cell(16, 19), CELL_MOUNT);
    for (auto c : {std::pair{17, 19}, {17, 20}, {16, 20}, {15, 20}})
        EXPECT_EQ(Cell(c.first, c.second), CELL_SHORE) << c.first << "," << c.second;
    EXPECT_EQ(Cell(15, 19), CELL_GROUND);
    EXPECT_EQ(Cell(17, 18), CELL_SHORE);
    EXPECT_EQ(Cell(17, 21), CELL_WATER) << "only the eight neighbours dry up";
    for (auto c : {std::pair{16, 19}, {17, 19}, {17, 20}, {16, 20}})
        EXPECT_EQ(Corner(c.first, c.second), 0);
    // Only the built cell's four corners are flattened to 0; the neighbours' other corners keep
    // -8.
    EXPECT_EQ(Corner(18, 21), -8) << "a raised cell keeps its other corners";
    EXPECT_EQ(Corner(15, 21), -8);
    EXPECT_EQ(Corner(18, 19), -8);
}

TEST_F(BuildTest, EveryLiquidRaisesToItsLand)
{
    // A fixture: the eight neighbours of (20, 20) in their order, with each
    // liquid and some cells that never change.
    const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const int before[8] = {1, 4, 6, 10, 9, 11, 16, 0};
    const int after[8] = {2, 3, 5, 10, 9, 11, 16, 0};
    Cell(20, 20) = CELL_WATER;
    for (int i = 0; i < 8; i++)
        Cell(20 + around[i][0], 20 + around[i][1]) = (uint8_t)before[i];
    // A block of -8 corners around the cell shows that exactly the four corners of (20, 20) become
    // 0.
    for (int x = 19; x <= 22; x++)
        for (int y = 19; y <= 22; y++)
            Corner(x, y) = -8;
    Act(20, 20, 2, true);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(Cell(20 + around[i][0], 20 + around[i][1]), after[i]) << i;
    EXPECT_EQ(Corner(20, 20), 0);
    EXPECT_EQ(Corner(21, 20), 0);
    EXPECT_EQ(Corner(21, 21), 0);
    EXPECT_EQ(Corner(20, 21), 0);
    for (auto c : {std::pair{19, 19}, {22, 19}, {19, 22}, {22, 22}, {20, 19}, {19, 20}})
        EXPECT_EQ(Corner(c.first, c.second), -8);
}

TEST_F(BuildTest, MapCorner)
{
    // Cell (0, 0) with liquids on its three neighbours inside the map.
    Cell(1, 0) = CELL_WATER;
    Cell(1, 1) = CELL_HIGHLAND_POOL;
    Cell(0, 1) = CELL_LOWLAND_POOL;
    Corner(0, 0) = Corner(1, 0) = Corner(1, 1) = Corner(0, 1) = 5;
    ASSERT_EQ(Cell(0, 0), CELL_HIGHLAND);
    Act(0, 0, 2, true);
    // The highland cell costs 30, so 100 leaves 70; only the three neighbours inside the map are
    // looked at.
    EXPECT_EQ(funds, 70);
    EXPECT_EQ(Cell(0, 0), CELL_MOUNT);
    EXPECT_EQ(Cell(1, 0), CELL_SHORE);
    EXPECT_EQ(Cell(1, 1), CELL_HIGHLAND);
    EXPECT_EQ(Cell(0, 1), CELL_LOWLAND);
    EXPECT_EQ(Corner(0, 0), 0);
    EXPECT_EQ(Corner(1, 0), 0);
    EXPECT_EQ(Corner(1, 1), 0);
    EXPECT_EQ(Corner(0, 1), 0);
    // And the far corner, where the neighbours past 63 are skipped.
    Cell(62, 63) = CELL_WATER;
    // At (63, 63) the neighbours past 63 are skipped, and its far corner (64, 64), the grid's last
    // entry, is still flattened.
    Act(63, 63, 2, true);
    EXPECT_EQ(Cell(63, 63), CELL_MOUNT);
    EXPECT_EQ(Cell(62, 63), CELL_SHORE);
    EXPECT_EQ(Corner(64, 64), 0);
}

TEST_F(BuildTest, PlantIsBoughtWithMenuFive)
{
    // Menu entry 5 is the plant, priced 50, so funds of exactly 50 buy it.
    towermenu = 5;
    funds = 50;
    Act(14, 10, 3, true);
    EXPECT_EQ(Cell(14, 10), CELL_PLANT);
    EXPECT_EQ(funds, 0);
}

TEST_F(BuildTest, NeverOnRoadBaseOrBuildings)
{
    // The marker for these is "not here"; nothing is offered or done.
    for (int code : {CELL_ROAD, CELL_BASE, CELL_MINIGUN, CELL_PLANT}) {
        Cell(20, 20) = (uint8_t)code;
        // Marker 1 means "not here"; funds stay at 100 across all four codes.
        Act(20, 20, 1, true);
        EXPECT_EQ(cost, 0);
        EXPECT_EQ(Cell(20, 20), code);
    }
    EXPECT_EQ(funds, 100);
}

} // namespace
