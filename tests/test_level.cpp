// The shipped level and the level reset: cells, corner heights, opening
// waves, counters, and the liquids a new mount raises.

#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/lines.h"
#include "enemies/waves.h"
#include "player/cursor.h"
#include "testutil.h"

namespace {

bool Liquid(int code)
{
    return code == CELL_WATER || code == CELL_HIGHLAND_POOL || code == CELL_LOWLAND_POOL;
}

int Z(int x, int y)
{
    return mapz[x * 65 + y];
}

class Level : public ::testing::Test {
protected:
    void SetUp() override { FreshGame(); }
};

TEST_F(Level, LiveCellsAreTheShippedLevelInXMajorOrder)
{
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            ASSERT_EQ(map[x * 64 + y], map0[y * 64 + x]) << "(" << x << ", " << y << ")";
}

// The mobs judge a square by its upper-left cell, so the road and the base
// must come in whole 2 x 2 blocks on even grid lines.
TEST_F(Level, RoadAndBaseLieInAlignedTwoByTwoBlocks)
{
    int baseblocks = 0;
    for (int x = 0; x < 64; x += 2) {
        for (int y = 0; y < 64; y += 2) {
            for (int code : {CELL_ROAD, CELL_BASE}) {
                int n = (map[x * 64 + y] == code) + (map[(x + 1) * 64 + y] == code) +
                        (map[x * 64 + y + 1] == code) + (map[(x + 1) * 64 + y + 1] == code);
                EXPECT_TRUE(n == 0 || n == 4)
                    << "code " << code << " at (" << x << ", " << y << ")";
                baseblocks += code == CELL_BASE && n == 4;
            }
        }
    }
    EXPECT_EQ(baseblocks, 1);
}

TEST_F(Level, CellCountsAndSampleCells)
{
    int n[256] = {};
    for (int i = 0; i < 64 * 64; i++)
        n[map[i]]++;
    const struct {
        int code, count;
    } counts[] = {
        {0, 958}, {1, 894}, {2, 176}, {3, 775},  {4, 95},
        {5, 271}, {6, 141}, {9, 4},   {10, 740}, {11, 42},
    };
    int total = 0;
    for (auto c : counts) {
        EXPECT_EQ(n[c.code], c.count) << "code " << c.code;
        total += c.count;
    }
    EXPECT_EQ(total, 64 * 64); // so no other code occurs

    // (60, 0) and (0, 60) differ, so a grid copied without transposing fails here.
    const struct {
        int x, y, code;
    } cells[] = {
        {0, 60, CELL_ROAD},         {1, 61, CELL_ROAD},         {60, 0, CELL_HIGHLAND},
        {30, 44, CELL_BASE},        {31, 45, CELL_BASE},        {14, 10, CELL_MOUNT},
        {5, 0, CELL_HIGHLAND_POOL}, {0, 33, CELL_LOWLAND_POOL}, {63, 63, CELL_WATER},
        {63, 59, CELL_SHORE},       {0, 25, CELL_LOWLAND},      {0, 16, CELL_GROUND},
    };
    for (auto c : cells)
        EXPECT_EQ(map[c.x * 64 + c.y], c.code) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(Level, OpeningWavesAreTransposed)
{
    int open = 0, latest = 0;
    for (int by = 0; by < 8; by++) {
        for (int bx = 0; bx < 8; bx++) {
            EXPECT_EQ(mapunlock[bx * 8 + by], mapu[by * 8 + bx]) << bx << ", " << by;
            open += mapunlock[bx * 8 + by] == 0;
            latest = std::max<int>(latest, mapunlock[bx * 8 + by]);
        }
    }
    EXPECT_EQ(open, 1) << "one region is open from the start";
    EXPECT_EQ(latest, 95) << "the last region opens at wave 95, before the table ends";
    // (bx, by): the base's region, its neighbours, and two far corners.
    const struct {
        int bx, by, wave;
    } known[] = {
        {3, 5, 0}, {3, 4, 2}, {2, 4, 9}, {4, 3, 35}, {0, 0, 70}, {0, 7, 95}, {7, 7, 25}, {7, 0, 50},
    };
    for (auto k : known)
        EXPECT_EQ(mapunlock[k.bx * 8 + k.by], k.wave) << k.bx << ", " << k.by;
}

TEST_F(Level, CornerHeights)
{
    const struct {
        int x, y, z;
        const char *why;
    } corners[] = {
        // The rim takes no part in the land passes.
        {0, 1, 0, "rim corner among highland"},
        {1, 1, 6, "first highland corner inside the rim"},
        {63, 30, -8, "corner column 63 beside water"},
        // Highland ripple, in place: rippled neighbours stop the ripple.
        {20, 2, 7, "ripple"},
        {21, 2, 6, "stopped by (20, 2)"},
        {22, 2, 1, "ripple"},
        {23, 2, 6, "stopped"},
        {24, 2, 3, "ripple"},
        {25, 2, 6, "stopped"},
        {20, 3, 6, "below a ripple"},
        {21, 3, 6, "below"},
        {22, 3, 6, "below"},
        {23, 3, 6, "below"},
        {24, 3, 6, "below"},
        {25, 3, 6, "below"},
        // Liquid corners, the outermost corner rows and columns included.
        {5, 0, -8, "top rim of a highland pool"},
        {6, 1, -8, "highland pool"},
        {64, 0, -8, "far corner of a pool"},
        {64, 64, -8, "far corner of water"},
        {0, 64, -8, "bottom rim of a lowland pool"},
        {2, 34, -8, "lowland pool"},
        // Ground: (2, 19) is the first corner whose three earlier neighbours are all 4.
        {1, 18, 4, "ground"},
        {2, 19, 3, "ground ripple (2 + 19 + 6) & 7"},
        {3, 19, 4, "stopped by (2, 19)"},
        // Lowland: rows 30 to 32 of columns 3 to 9; the sink needs three -2 neighbours.
        {4, 31, -2, "lowland, row above has no lowland corner"},
        {9, 31, -2, "lowland"},
        {4, 32, -2, "(3, 31) is not lowland"},
        {5, 32, -6, "sink"},
        {6, 32, -2, "stopped by (5, 32)"},
        {7, 32, -6, "sink"},
        {8, 32, -2, "stopped"},
        {9, 32, -6, "sink"},
        {9, 33, -2, "stopped by (9, 32)"},
        {8, 33, -8, "shared with a lowland pool"},
        // Where land types meet, and shore away from liquid.
        {1, 17, 0, "ground meets highland"},
        {19, 16, 0, "corner inside shore"},
    };
    for (auto c : corners)
        EXPECT_EQ(Z(c.x, c.y), c.z) << "(" << c.x << ", " << c.y << ") " << c.why;
}

// A corner is -8 exactly when it belongs to a liquid cell; the outer corner
// rows and columns hold nothing else but 0.
TEST_F(Level, LiquidCornersAndRim)
{
    for (int x = 0; x <= 64; x++) {
        for (int y = 0; y <= 64; y++) {
            bool wet = false;
            for (int dx = -1; dx <= 0; dx++)
                for (int dy = -1; dy <= 0; dy++)
                    if (x + dx >= 0 && x + dx < 64 && y + dy >= 0 && y + dy < 64 &&
                        Liquid(map0[(y + dy) * 64 + x + dx]))
                        wet = true;
            EXPECT_EQ(Z(x, y) == -8, wet) << "(" << x << ", " << y << ")";
            bool rim = x == 0 || y == 0 || x >= 63 || y >= 63;
            if (rim && !wet) {
                EXPECT_EQ(Z(x, y), 0) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(Level, ResetSetsCursorCountersAndFreesThePools)
{
    funds = -5;
    lives = 3;
    wave = 44;
    wavedelay = 0;
    cursorx = cursory = 7;
    cursormode = 3;
    towermenu = 4;
    for (int i = 0; i < 128; i++) {
        mob[i].hp = i + 1;
        mob[i].x = 1000 + i;
        vline[i].life = i + 1;
        vline[i].color = 2000 + i;
    }
    ResetMap();
    EXPECT_EQ(cursorx, 1835008); // centre of cell (28, 44)
    EXPECT_EQ(cursory, 2883584);
    EXPECT_EQ(funds, 100);
    EXPECT_EQ(lives, 20);
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(wavedelay, 400);
    // Left to the callers.
    EXPECT_EQ(cursormode, 3);
    EXPECT_EQ(towermenu, 4);
    for (int i = 0; i < 128; i++) {
        EXPECT_EQ(mob[i].hp, 0) << i;
        EXPECT_EQ(vline[i].life, 0) << i;
        EXPECT_EQ(mob[i].x, 1000 + i) << i;
        EXPECT_EQ(vline[i].color, 2000 + i) << i;
    }
}

TEST_F(Level, SecondResetAfterChangesGivesIdenticalGrids)
{
    std::vector<uint8_t> m(map, map + sizeof(map)), u(mapunlock, mapunlock + sizeof(mapunlock));
    std::vector<int8_t> z(mapz, mapz + sizeof(mapz));
    // What a game does to the level: mounts with levelled corners, turrets,
    // raised liquids; and more than a game would do.
    for (int i = 0; i < 64 * 64; i += 7)
        map[i] = (uint8_t)(11 + i % 7);
    for (int x = -1; x <= 64; x++)
        for (int y = -1; y <= 64; y++)
            RaiseLand((int8_t)x, (int8_t)y);
    for (int i = 0; i < 65 * 65; i += 3)
        mapz[i] = (int8_t)(i % 19 - 9);
    for (int i = 0; i < 64; i++)
        mapunlock[i] = (uint8_t)i;
    ResetMap();
    EXPECT_EQ(std::vector<uint8_t>(map, map + sizeof(map)), m);
    EXPECT_EQ(std::vector<int8_t>(mapz, mapz + sizeof(mapz)), z);
    EXPECT_EQ(std::vector<uint8_t>(mapunlock, mapunlock + sizeof(mapunlock)), u);
    ResetMap();
    EXPECT_EQ(std::vector<int8_t>(mapz, mapz + sizeof(mapz)), z);
}

TEST_F(Level, RaiseLandTurnsLiquidsIntoTheirLand)
{
    const struct {
        int code, raised;
    } cases[] = {
        {CELL_WATER, CELL_SHORE},
        {CELL_HIGHLAND_POOL, CELL_HIGHLAND},
        {CELL_LOWLAND_POOL, CELL_LOWLAND},
        {CELL_GROUND, CELL_GROUND},
        {CELL_SHORE, CELL_SHORE},
        {CELL_HIGHLAND, CELL_HIGHLAND},
        {CELL_LOWLAND, CELL_LOWLAND},
        {CELL_BASE, CELL_BASE},
        {CELL_ROAD, CELL_ROAD},
        {CELL_MOUNT, CELL_MOUNT},
        {CELL_MINIGUN, CELL_MINIGUN},
        {CELL_SNIPER, CELL_SNIPER},
        {CELL_PLANT, CELL_PLANT},
    };
    std::vector<int8_t> z(mapz, mapz + sizeof(mapz));
    for (auto c : cases) {
        map[40 * 64 + 30] = (uint8_t)c.code;
        RaiseLand(40, 30);
        EXPECT_EQ(map[40 * 64 + 30], c.raised) << "code " << c.code;
        RaiseLand(40, 30);
        EXPECT_EQ(map[40 * 64 + 30], c.raised) << "code " << c.code << " raised twice";
    }
    EXPECT_EQ(std::vector<int8_t>(mapz, mapz + sizeof(mapz)), z); // heights stay

    // Off the map nothing changes, not even the cells a wrapped index would reach.
    for (int i = 0; i < 64 * 64; i++)
        map[i] = CELL_WATER;
    const struct {
        int x, y;
    } off[] = {{-1, 0},  {0, -1},  {64, 0},   {0, 64},  {-1, -1}, {64, 64},
               {63, 64}, {64, 63}, {-128, 5}, {127, 5}, {5, 127}};
    for (auto o : off)
        RaiseLand((int8_t)o.x, (int8_t)o.y);
    for (int i = 0; i < 64 * 64; i++)
        ASSERT_EQ(map[i], CELL_WATER) << i;
    RaiseLand(63, 63);
    EXPECT_EQ(map[63 * 64 + 63], CELL_SHORE);
    RaiseLand(0, 0);
    EXPECT_EQ(map[0], CELL_SHORE);
}

// Region (3, 4), cells 24..31 x 32..39, opens at wave 2.
TEST_F(Level, RegionStatesFollowTheWave)
{
    const struct {
        int wave;
        bool open, next;
    } steps[] = {
        {0, false, false}, {1, false, true}, {2, true, false}, {3, true, false}, {255, true, false},
    };
    for (auto s : steps) {
        wave = (uint8_t)s.wave;
        for (int x = 24; x < 32; x++) {
            for (int y = 32; y < 40; y++) {
                EXPECT_EQ(CellOpen(x, y), s.open) << x << ", " << y << " wave " << s.wave;
                int u = mapunlock[(x / 8) * 8 + y / 8];
                EXPECT_EQ(u == wave + 1, s.next) << x << ", " << y << " wave " << s.wave;
            }
        }
    }
    wave = 0;
    EXPECT_TRUE(CellOpen(24, 40)); // the base's region (3, 5)
    EXPECT_TRUE(CellOpen(31, 47));
    EXPECT_FALSE(CellOpen(40, 24)); // region (5, 3) opens at 35
    EXPECT_FALSE(CellOpen(23, 40)); // region (2, 5) opens at 10
    EXPECT_FALSE(CellOpen(32, 40)); // region (4, 5) opens at 27
    // Off the map nothing is open, whatever the wave.
    wave = 255;
    const struct {
        int x, y;
    } off[] = {{-1, 0}, {0, -1}, {64, 0}, {0, 64}, {-8, -8}, {100, 3}};
    for (auto o : off)
        EXPECT_FALSE(CellOpen(o.x, o.y)) << o.x << ", " << o.y;
}

} // namespace
