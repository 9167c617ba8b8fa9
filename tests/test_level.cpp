// The shipped level and the level reset: cells, corner heights, opening
// waves, counters, and the liquids a new mount raises.

#include <gtest/gtest.h>

#include "enemies/lines.h"
#include "enemies/waves.h"
#include "player/cursor.h"
#include "testutil.h"

namespace {

// The level as the designer drew it, row y = 0 at the top, one character per
// cell x = 0 .. 63: digits are cell codes, A road (10), B a ready mount (11).
// Typed in separately from the game's own table, so the two check each other.
const char *const drawn[64] = {
    "3333344444444433333333333333333333333333333333333333333333333444",
    "3333333333444433333333333333333333333333333333333333333333333444",
    "3333333333333333333333333333333333333333333333333333333333333444",
    "3333333333333333333333333333333333333333333333333333333333333444",
    "333333333333AAAAAAAAAA333333AAAAAA333333333333AAAAAAAAAAAAAA3344",
    "333333333333AAAAAAAAAA333333AAAAAA333333333333AAAAAAAAAAAAAA3344",
    "444444333333AA333333AA333333AA33AA333333333333AA3333333333AA3344",
    "444444333333AA333333AA333333AA33AA333333333333AA3333333333AA3344",
    "444333333333AA333333AA333333AA33AA333333333333AA3333333333AA3344",
    "444333333333AA333333AA333333AA33AA333333333333AA3333333333AA3444",
    "4443AAAAAAAAAABB33BBAA333333AA33AA33AAAAAAAAAAAA3333AAAAAAAA3444",
    "4433AAAAAAAAAABB33BBAA333333AA33AA33AAAAAAAAAAAA3333AAAAAAAA3444",
    "4433AA33333333333333AAAAAAAAAA33AA33AA33333333333333AA3333333344",
    "4433AA33333333333333AAAAAAAAAA33AA33AA33333333333333AA3333333344",
    "4333AA33333333333333333333333333AAAAAA33333333333333AA3333443344",
    "3333AA33333333333322333333333333AAAAAA33333333333333AA3334444444",
    "0333AA3333333330332233223332222333333333333323233333AA3334444444",
    "0003AA3303330000222222222022002232000111223222223333AA3333333334",
    "0000AA3000330000020000000000000020001111122212223333AA3333222333",
    "0000AA0000000000111111111100110001011111111111211133AA3322211233",
    "0010AA0000000001111111111111111111111111111111111112AA3322111122",
    "0110AA0000000111111111111111111111111111111111111112AA2222111112",
    "1110AA000000011111111111111111111111111111111111112BAAB221111112",
    "1110AA0000111111110000000011101111111111111111111222AA2211111111",
    "0555AA0550011111100000000000111111111111111111111112AA2111111111",
    "5555AA5555000111000000000000011111111111011111111112AA2111111111",
    "0055AA500500011000AAAAAAAAAA001111111120011111111112AA2111111111",
    "0055AA000500011000AAAAAAAAAA001111111120000111111112AA2111111111",
    "0005AAAAAAAA000000AA000000AA001111111200000111111112AA2111111111",
    "0005AAAAAAAA000000AA000000AA000111111200000111111112AA2111111111",
    "0005555555AA000000AA000000AA000011111122000111111112AA2111111111",
    "0005555555AA000000AA000000AA000000111112221111111112AA2111111111",
    "5555555555AA500000AA000000AAAAAA00011111111111111112AA2111111111",
    "6666666655AA500000AA000000AAAAAA00011111111111111112AA2111111111",
    "6666666655AA550000AA000000BB00AA00111111111111111112AA2111111111",
    "6665555555AA550000AA000000BB00AA00111111111111111112AA2111111111",
    "6665AAAAAAAA555500AA000000AAAAAA00011111111111111112AA2111111111",
    "6655AAAAAAAA555000AA000000AAAAAA00001111111111111112AA2111111111",
    "6655AA555555555000AA000000AA000000011111111111111112AA2111111111",
    "6665AA566655655000AA000000AA000000011111111111111112AA2111111111",
    "5555AA555555550000AA00000BAAB00000011111111111111112AA2111111111",
    "6655AA555665550000AA00000BAAB00000001111111111111112AA2111111111",
    "6665AA5556655550AAAA00000BAAB00000001111111111111112AA2121111111",
    "6655AA5556666550AAAA00000BAABB0000000111111111111112AA2221111111",
    "5665AAAA56666650AA0000000BAAAA9900000111111111111112AA2221111111",
    "6665AAAA55666550AA0000000BAAAA9900000111111111111112AA2211111110",
    "666555AA55555500AA0000000BBBBB0000000011111111111112AA0111100000",
    "666555AA55555000AA0000000000000000000011111111111112AA0000000000",
    "666665AA55555000AA0000000002000000000000000000001110AAAAAAAA0000",
    "555555AA55655500AA0000000222220000000000000000000000AAAAAAAA0111",
    "555555AA55655500AAAA02222211122002200000000000000000000000AA0111",
    "666665AA56655550AAAA22112111112221200000000000000000000000AA0111",
    "666665AA5666555000AA2111211111112112AAAAAAAA00000000000000AA0111",
    "555555AA5666550000AA2111111111111112AAAAAAAA00000000000000AA0011",
    "555555AA5666550000AA2211111111111112AA0000AA00000000000000AA0001",
    "666665AA5666550000AA2211111111222112AA0000AA00000000000000AA0001",
    "666665AA5665550000AA0000000000002220AA0000AA00AAAAAA000000AA0000",
    "665555AA5665550000AA0000000000000000AA0000AA00AAAAAA000000AA0000",
    "555555AA5666555000AAAAAAAAAAAAAAAAAAAABBBBAA00AA00AA0000BBAA0000",
    "555555AA5666555500AAAAAAAAAAAAAAAAAAAABBBBAA00AA00AA0000BBAA0002",
    "AAAAAAAA5666555000000000000000000000000000AAAAAA00AAAAAAAAAA0021",
    "AAAAAAAA5666555000000000000000000000000000AAAAAA00AAAAAAAAAA0221",
    "5555555556665555000000000000000000000000000000000000000000000221",
    "6666666666665555000000000000000000000000000000000111111111111111",
};

// Opening wave of each region, one line per region row by, columns bx.
const int drawn_unlock[8][8] = {
    {70, 70, 67, 65, 60, 55, 50, 50},
    {70, 70, 67, 65, 60, 55, 50, 50},
    {70, 70, 67, 65, 40, 40, 40, 40},
    {72, 72, 7, 5, 35, 35, 35, 35},
    {75, 75, 9, 2, 30, 30, 30, 30},
    {80, 80, 10, 0, 27, 27, 27, 27},
    {90, 90, 12, 12, 16, 20, 25, 25},
    {95, 95, 14, 14, 16, 20, 25, 25},
};

int DrawnCell(int x, int y)
{
    char ch = drawn[y][x];
    return ch == 'A' ? 10 : ch == 'B' ? 11 : ch - '0';
}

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

TEST_F(Level, CellsAreTheDrawnLevelInXMajorOrder)
{
    for (int y = 0; y < 64; y++) {
        ASSERT_EQ(strlen(drawn[y]), 64u) << "row " << y;
        for (int x = 0; x < 64; x++) {
            ASSERT_EQ(map0[y * 64 + x], DrawnCell(x, y)) << "shipped (" << x << ", " << y << ")";
            ASSERT_EQ(map[x * 64 + y], DrawnCell(x, y)) << "live (" << x << ", " << y << ")";
        }
    }
}

TEST_F(Level, CellCountsAndSampleCells)
{
    int n[256] = {};
    for (int i = 0; i < 64 * 64; i++)
        n[map[i]]++;
    const struct { int code, count; } counts[] = {
        {0, 958}, {1, 894}, {2, 176}, {3, 775}, {4, 95}, {5, 271}, {6, 141}, {9, 4}, {10, 740}, {11, 42},
    };
    int total = 0;
    for (auto c : counts) {
        EXPECT_EQ(n[c.code], c.count) << "code " << c.code;
        total += c.count;
    }
    EXPECT_EQ(total, 64 * 64);  // so no other code occurs

    // (60, 0) and (0, 60) differ, so a grid copied without transposing fails here.
    const struct { int x, y, code; } cells[] = {
        {0, 60, CELL_ROAD}, {1, 61, CELL_ROAD}, {60, 0, CELL_HIGHLAND}, {30, 44, CELL_BASE},
        {31, 45, CELL_BASE}, {14, 10, CELL_MOUNT}, {5, 0, CELL_HIGHLAND_POOL}, {0, 33, CELL_LOWLAND_POOL},
        {63, 63, CELL_WATER}, {63, 59, CELL_SHORE}, {0, 25, CELL_LOWLAND}, {0, 16, CELL_GROUND},
    };
    for (auto c : cells)
        EXPECT_EQ(map[c.x * 64 + c.y], c.code) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(Level, OpeningWavesAreTransposed)
{
    for (int by = 0; by < 8; by++) {
        for (int bx = 0; bx < 8; bx++) {
            EXPECT_EQ(mapu[by * 8 + bx], drawn_unlock[by][bx]) << bx << ", " << by;
            EXPECT_EQ(mapunlock[bx * 8 + by], drawn_unlock[by][bx]) << bx << ", " << by;
        }
    }
    EXPECT_EQ(mapunlock[3 * 8 + 5], 0);  // the base's region
    EXPECT_EQ(mapunlock[3 * 8 + 4], 2);
    EXPECT_EQ(mapunlock[4 * 8 + 3], 35);
}

TEST_F(Level, CornerHeights)
{
    const struct { int x, y, z; const char *why; } corners[] = {
        // The rim takes no part in the land passes.
        {0, 1, 0, "rim corner among highland"},
        {1, 1, 6, "first highland corner inside the rim"},
        {63, 30, -8, "corner column 63 beside water"},
        // Highland ripple, in place: rippled neighbours stop the ripple.
        {20, 2, 7, "ripple"}, {21, 2, 6, "stopped by (20, 2)"}, {22, 2, 1, "ripple"},
        {23, 2, 6, "stopped"}, {24, 2, 3, "ripple"}, {25, 2, 6, "stopped"},
        {20, 3, 6, "below a ripple"}, {21, 3, 6, "below"}, {22, 3, 6, "below"},
        {23, 3, 6, "below"}, {24, 3, 6, "below"}, {25, 3, 6, "below"},
        // Liquid corners, the outermost corner rows and columns included.
        {5, 0, -8, "top rim of a highland pool"}, {6, 1, -8, "highland pool"},
        {64, 0, -8, "far corner of a pool"}, {64, 64, -8, "far corner of water"},
        {0, 64, -8, "bottom rim of a lowland pool"}, {2, 34, -8, "lowland pool"},
        // Ground: (2, 19) is the first corner whose three earlier neighbours are all 4.
        {1, 18, 4, "ground"}, {2, 19, 3, "ground ripple (2 + 19 + 6) & 7"}, {3, 19, 4, "stopped by (2, 19)"},
        // Lowland: rows 30 to 32 of columns 3 to 9; the sink needs three -2 neighbours.
        {4, 31, -2, "lowland, row above has no lowland corner"}, {9, 31, -2, "lowland"},
        {4, 32, -2, "(3, 31) is not lowland"}, {5, 32, -6, "sink"}, {6, 32, -2, "stopped by (5, 32)"},
        {7, 32, -6, "sink"}, {8, 32, -2, "stopped"}, {9, 32, -6, "sink"},
        {9, 33, -2, "stopped by (9, 32)"}, {8, 33, -8, "shared with a lowland pool"},
        // Where land types meet, and shore away from liquid.
        {1, 17, 0, "ground meets highland"}, {19, 16, 0, "corner inside shore"},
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
                        Liquid(DrawnCell(x + dx, y + dy)))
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
    EXPECT_EQ(cursorx, 1835008);  // centre of cell (28, 44)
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
    const struct { int code, raised; } cases[] = {
        {CELL_WATER, CELL_SHORE}, {CELL_HIGHLAND_POOL, CELL_HIGHLAND}, {CELL_LOWLAND_POOL, CELL_LOWLAND},
        {CELL_GROUND, CELL_GROUND}, {CELL_SHORE, CELL_SHORE}, {CELL_HIGHLAND, CELL_HIGHLAND},
        {CELL_LOWLAND, CELL_LOWLAND}, {CELL_BASE, CELL_BASE}, {CELL_ROAD, CELL_ROAD},
        {CELL_MOUNT, CELL_MOUNT}, {CELL_MINIGUN, CELL_MINIGUN}, {CELL_SNIPER, CELL_SNIPER},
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
    EXPECT_EQ(std::vector<int8_t>(mapz, mapz + sizeof(mapz)), z);  // heights stay

    // Off the map nothing changes, not even the cells a wrapped index would reach.
    for (int i = 0; i < 64 * 64; i++)
        map[i] = CELL_WATER;
    const struct { int x, y; } off[] = {{-1, 0}, {0, -1}, {64, 0}, {0, 64}, {-1, -1}, {64, 64},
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
    const struct { int wave; bool open, next; } steps[] = {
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
    EXPECT_TRUE(CellOpen(24, 40));   // the base's region (3, 5)
    EXPECT_TRUE(CellOpen(31, 47));
    EXPECT_FALSE(CellOpen(40, 24));  // region (5, 3) opens at 35
    EXPECT_FALSE(CellOpen(23, 40));  // region (2, 5) opens at 10
    EXPECT_FALSE(CellOpen(32, 40));  // region (4, 5) opens at 27
    // Off the map nothing is open, whatever the wave.
    wave = 255;
    const struct { int x, y; } off[] = {{-1, 0}, {0, -1}, {64, 0}, {0, 64}, {-8, -8}, {100, 3}};
    for (auto o : off)
        EXPECT_FALSE(CellOpen(o.x, o.y)) << o.x << ", " << o.y;
}

} // namespace
