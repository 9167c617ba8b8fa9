// The terrain cells: points, line patterns and colours of every render code,
// regions, crosses off the map, the liquid sweeps and the P2 depth test.
//
// The reference picture of a cell is made here from the cell's points as
// listed for its type: each point is projected with zlpoint and the lines
// are drawn with DrawLine2 in the listed order. RenderCell must produce the
// same slots and the same pixels.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "player/cursor.h"
#include "testutil.h"
#include "world/terrain.h"

namespace {

struct Pt {
    int32_t dx, dy, h;
    bool follow; // h is added to the height of the slot's own corner
};
using Points = std::vector<Pt>;
struct Ln {
    int a, b;
    uint8_t c;
};
using Lines = std::vector<Ln>;

Points C(int32_t k)
{
    return {{0, 0, k, true}, {65536, 0, k, true}, {65536, 65536, k, true}, {0, 65536, k, true}};
}

Points F(int32_t h)
{
    return {{0, 0, h, false}, {65536, 0, h, false}, {65536, 65536, h, false}, {0, 65536, h, false}};
}

Points S(int32_t i, int32_t h)
{
    return {{i, i, h, false},
            {65536 - i, i, h, false},
            {65536 - i, 65536 - i, h, false},
            {i, 65536 - i, h, false}};
}

Points M(int32_t g)
{
    return {{0, g, -10000, true},
            {65536, g, -10000, true},
            {g, 0, -10000, true},
            {g, 65536, -10000, true}};
}

Points Cat(Points a, const Points &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines Cat(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines Ring(int f, uint8_t c)
{
    return {{f, f + 1, c}, {f + 2, f + 1, c}, {f + 2, f + 3, c}, {f, f + 3, c}};
}

Lines Posts(uint8_t c)
{
    return {{0, 4, c}, {1, 5, c}, {2, 6, c}, {3, 7, c}};
}

Lines Parity(int f, int x, int y, uint8_t c)
{
    Lines l;
    l.push_back(y % 2 == 0 ? Ln{f, f + 1, c} : Ln{f + 2, f + 3, c});
    l.push_back(x % 2 == 0 ? Ln{f + 3, f, c} : Ln{f + 1, f + 2, c});
    return l;
}

const int32_t SENTINEL = -12345;

struct TerrainTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        wave = 0;
    }

    // The SCAN camera, settled, over the centre of cell (x, y).
    static void LookAt(int x, int y)
    {
        cursorx = x * 65536 + 32768;
        cursory = y * 65536 + 32768;
        const int32_t target[6] = {cursorx, 585536, -200000 - cursory, 4096 - 812, 0, 0};
        memcpy(camera, target, sizeof(camera));
        memcpy(tcamera, target, sizeof(tcamera));
        zlclearscene();
    }

    static void FillSlots()
    {
        for (int i = 0; i < 8; i++)
            vbufferx[i] = vbuffery[i] = vbufferz[i] = vvis[i] = SENTINEL;
    }

    // The picture of the cell drawn from its listed points and lines; leaves
    // the slots as the reference projected them.
    static std::string Reference(int x, int y, const Points &pts, const Lines &lines)
    {
        int32_t corner[4] = {0, 0, 0, 0};
        if (x >= 0 && x < 64 && y >= 0 && y < 64) {
            corner[0] = mapz[x * 65 + y] * 10000;
            corner[1] = mapz[(x + 1) * 65 + y] * 10000;
            corner[2] = mapz[(x + 1) * 65 + y + 1] * 10000;
            corner[3] = mapz[x * 65 + y + 1] * 10000;
        }
        for (size_t i = 0; i < pts.size(); i++) {
            const Pt &p = pts[i];
            zlvertex = (int)i;
            zlpoint(x * 65536 + p.dx, p.h + (p.follow ? corner[i] : 0), -(y * 65536 + p.dy));
        }
        memset(scrbuf, 0, sizeof(scrbuf));
        for (const Ln &l : lines)
            DrawLine2((int16_t)vbufferx[l.a], (int16_t)vbuffery[l.a], (int16_t)vbufferx[l.b],
                      (int16_t)vbuffery[l.b], l.c);
        return std::string((const char *)scrbuf, sizeof(scrbuf));
    }

    // Renders cell (x, y) and checks it against the reference: the same
    // pixels, the same slots, and the slots past the cell's points untouched.
    static void ExpectCell(int x, int y, const Points &pts, const Lines &lines,
                           const std::string &what)
    {
        SCOPED_TRACE(what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        FillSlots();
        const std::string want = Reference(x, y, pts, lines);
        int32_t sx[8], sy[8], sz[8], sv[8];
        memcpy(sx, vbufferx, sizeof(sx));
        memcpy(sy, vbuffery, sizeof(sy));
        memcpy(sz, vbufferz, sizeof(sz));
        memcpy(sv, vvis, sizeof(sv));
        ASSERT_EQ(sv[2], 1) << "the fixture must show the cell";
        int inked = 0;
        for (char c : want)
            inked += c != 0;
        ASSERT_GT(inked, 20) << "the fixture must put the cell on screen";

        FillSlots();
        memset(scrbuf, 0, sizeof(scrbuf));
        RenderCell((int8_t)x, (int8_t)y);
        for (int i = 0; i < 8; i++) {
            if (i < (int)pts.size()) {
                EXPECT_EQ(vbufferx[i], sx[i]) << "slot " << i;
                EXPECT_EQ(vbuffery[i], sy[i]) << "slot " << i;
                EXPECT_EQ(vbufferz[i], sz[i]) << "slot " << i;
                EXPECT_EQ(vvis[i], sv[i]) << "slot " << i;
            } else {
                EXPECT_EQ(vvis[i], SENTINEL) << "slot " << i << " is not the cell's";
            }
        }
        EXPECT_TRUE(std::string((const char *)scrbuf, sizeof(scrbuf)) == want) << "pixels differ";
    }

    static bool NothingDrawn()
    {
        for (uint8_t p : scrbuf)
            if (p)
                return false;
        return true;
    }
};

TEST_F(TerrainTest, EveryRenderCodeDrawsItsPointsAndLines)
{
    // Cell (28, 44) lies in the base's region, open at wave 0. Its corners
    // get four different heights so that the corner sets must follow them.
    const int x = 28, y = 44;
    mapz[x * 65 + y] = 1;
    mapz[(x + 1) * 65 + y] = 3;
    mapz[(x + 1) * 65 + y + 1] = -2;
    mapz[x * 65 + y + 1] = 0;
    LookAt(x, y);

    const Pt P4m{10000, 15000, 30000, false}, P5m{55536, 15000, 30000, false};
    const Pt P6m{55536, 50536, 30000, false}, P7m{10000, 50536, 30000, false};
    const struct {
        int code;
        Points pts;
        Lines lines;
    } rows[] = {
        {0, C(-5000), Cat(Ring(0, 2), {{0, 2, 2}})},
        {1, M(0), {{0, 1, 1}, {2, 3, 1}}},
        {2, C(-5000), Cat(Ring(0, 6), {{1, 3, 6}})},
        {3, C(-5000), Cat(Ring(0, 11), {{0, 2, 11}})},
        {4, M(0), {{0, 1, 9}, {2, 3, 9}}},
        {5, C(-5000), Cat(Ring(0, 14), {{0, 2, 14}})},
        {6, M(65535), {{0, 1, 4}, {2, 3, 4}}},
        {9, Cat(F(9000), F(-29000)),
         Cat(Cat(Parity(0, x, y, 12), Parity(4, x, y, 12)), {{4, 6, 12}, {7, 5, 12}})},
        {10, C(-9000), Parity(0, x, y, 8)},
        {11, S(5000, 5000), Ring(0, 7)},
        {12, Cat(S(5000, 10000), {P4m, P5m, P6m, P7m}),
         Cat(Cat(Ring(0, 8), Posts(7)), Ring(4, 15))},
        {13, Cat(S(5000, 10000), S(20000, 45000)), Cat(Cat(Ring(0, 7), Posts(8)), Ring(4, 12))},
        {14, Cat(S(20000, 10000), S(5000, 30000)), Cat(Cat(Ring(0, 8), Posts(7)), Ring(4, 15))},
        {15, Cat(S(5000, 10000), {{32768, 32768, 30000, false}}),
         Cat(Ring(0, 5), {{0, 4, 9}, {1, 4, 9}, {2, 4, 9}, {3, 4, 9}})},
        {16, Cat(S(5000, 10000), S(25000, 90000)), Cat(Cat(Ring(0, 7), Posts(15)), Ring(4, 10))},
        {17, Cat(S(5000, 10000), S(15000, 50000)), Cat(Cat(Ring(0, 5), Posts(5)), Ring(4, 13))},
    };
    count = 0;
    for (const auto &r : rows) {
        map[x * 64 + y] = (uint8_t)r.code;
        ExpectCell(x, y, r.pts, r.lines, "code " + std::to_string(r.code));
    }
}

TEST_F(TerrainTest, RoadAndBaseOutlineOnlyTheEvenGridLines)
{
    // The four parities of a 2 x 2 block with even lower corner.
    const struct {
        int x, y;
        Lines road;
    } rows[] = {
        {28, 44, {{0, 1, 8}, {3, 0, 8}}},
        {29, 44, {{0, 1, 8}, {1, 2, 8}}},
        {28, 45, {{2, 3, 8}, {3, 0, 8}}},
        {29, 45, {{2, 3, 8}, {1, 2, 8}}},
    };
    for (const auto &r : rows) {
        LookAt(r.x, r.y);
        map[r.x * 64 + r.y] = CELL_ROAD;
        ExpectCell(r.x, r.y, C(-9000), r.road, "road");
        map[r.x * 64 + r.y] = CELL_BASE;
        Lines base = r.road;
        for (Ln l : r.road)
            base.push_back({l.a + 4, l.b + 4, 12});
        for (Ln &l : base)
            l.c = 12;
        base.push_back({4, 6, 12});
        base.push_back({7, 5, 12});
        ExpectCell(r.x, r.y, Cat(F(9000), F(-29000)), base, "base");
    }
}

TEST_F(TerrainTest, RegionsOpeningNextAreCyanOutlinesAndLockedOnesAreBlank)
{
    const int x = 29, y = 45; // odd, odd: the road's far edges
    LookAt(x, y);
    wave = 5;
    const struct {
        int unlock, code;
        Points pts;
        Lines lines;
    } rows[] = {
        {6, CELL_ROAD, C(-9000), {{2, 3, 3}, {1, 2, 3}}},
        {6, CELL_MOUNT, C(-5000), Ring(0, 3)},
        {6, CELL_SNIPER, C(-5000), Ring(0, 3)},
        {6, CELL_WATER, C(-5000), Ring(0, 3)},
        {6, CELL_BASE, C(-5000), Ring(0, 3)},
        {5, CELL_ROAD, C(-9000), {{2, 3, 8}, {1, 2, 8}}},
        {0, CELL_MOUNT, S(5000, 5000), Ring(0, 7)},
    };
    for (const auto &r : rows) {
        mapunlock[(x / 8) * 8 + y / 8] = (uint8_t)r.unlock;
        map[x * 64 + y] = (uint8_t)r.code;
        ExpectCell(x, y, r.pts, r.lines,
                   "code " + std::to_string(r.code) + " opening at " + std::to_string(r.unlock));
    }

    // Two waves ahead or more: nothing projected, nothing drawn.
    for (int unlock : {7, 8, 95, 255}) {
        mapunlock[(x / 8) * 8 + y / 8] = (uint8_t)unlock;
        map[x * 64 + y] = CELL_MOUNT;
        FillSlots();
        memset(scrbuf, 0, sizeof(scrbuf));
        RenderCell(x, y);
        EXPECT_TRUE(NothingDrawn()) << unlock;
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(vbufferx[i], SENTINEL) << unlock;
    }
}

TEST_F(TerrainTest, CodesWithoutAShapeProjectNothing)
{
    LookAt(28, 44);
    for (int code : {7, 8, 18, 50, 96, 100, 101, 200, 255}) {
        map[28 * 64 + 44] = (uint8_t)code;
        FillSlots();
        memset(scrbuf, 0, sizeof(scrbuf));
        RenderCell(28, 44);
        EXPECT_TRUE(NothingDrawn()) << "code " << code;
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(vbufferx[i], SENTINEL) << "code " << code;
            EXPECT_EQ(vvis[i], SENTINEL) << "code " << code;
        }
    }
}

TEST_F(TerrainTest, OffTheMapIsACrossWhateverTheRegions)
{
    memset(mapunlock, 200, sizeof(mapunlock)); // every region locked
    const Lines cross = {{3, 1, 8}, {0, 2, 8}};
    for (auto [x, y] : std::vector<std::array<int, 2>>{
             {-1, 44}, {-7, 3}, {64, 10}, {70, 70}, {10, -3}, {5, 64}}) {
        LookAt(x, y);
        ExpectCell(x, y, F(-15000), cross, "off the map");
    }
}

TEST_F(TerrainTest, LiquidsSweepWithTheFrameCounter)
{
    const int x = 28, y = 44;
    LookAt(x, y);
    const struct {
        int code;
        uint32_t frame;
        int32_t g;
        uint8_t c;
    } rows[] = {
        {CELL_WATER, 0, 0, 1},
        {CELL_WATER, 1, 2555, 1},
        {CELL_WATER, 30, 11114, 1}, // 76650 wrapped
        {CELL_HIGHLAND_POOL, 30, 46650, 9},
        {CELL_LOWLAND_POOL, 0, 65535, 4},
        {CELL_LOWLAND_POOL, 1, 61980, 4},
        // Products past 32 bits: only the low 16 bits count.
        {CELL_WATER, 4000000000u, 14336, 1},
        {CELL_HIGHLAND_POOL, 4000000000u, 63488, 9},
        {CELL_LOWLAND_POOL, 4000000000u, 34815, 4},
        {CELL_WATER, 0xFFFFFFFFu, 65536 - 2555, 1},
    };
    for (const auto &r : rows) {
        count = r.frame;
        map[x * 64 + y] = (uint8_t)r.code;
        ExpectCell(x, y, M(r.g), {{0, 1, r.c}, {2, 3, r.c}},
                   "code " + std::to_string(r.code) + " count " + std::to_string(r.frame));
    }
    count = 0;
}

//
// Only P2 decides. The depth row of this fixture reads the height alone, so
// the ground cell's P2 (its corner (1, 1), 5000 below the corner height of
// -6 steps) lands at a depth picked by the translation.
//
TEST_F(TerrainTest, DepthOfP2DecidesTheWholeCell)
{
    memset(mapunlock, 0, sizeof(mapunlock));
    const int x = 0, y = 0;
    map[x * 64 + y] = CELL_GROUND;
    mapz[(x + 1) * 65 + y + 1] = -6; // P2 at height -65000
    const struct {
        int32_t m21, t;
        int32_t depth;
        bool drawn;
    } rows[] = {
        // -65000 >> 6 = -1016; x 1 >> 4 = -64; the translation adds 64.
        {64, 64, 0, false},
        // x 2 >> 4 = -127; the translation adds 128.
        {128, 128, 1, true},
        {64, 0, -64, false},
    };
    for (const auto &r : rows) {
        memset(matrix, 0, sizeof(matrix));
        matrix[0] = 16384; // screen x: a quarter of the map x
        matrix[3] = -8192;
        matrix[6] = 16384; // screen y: a quarter of the depth axis
        matrix[7] = 8192;
        matrix[9] = r.m21;
        matrix[11] = r.t;
        matrix[15] = 65536;
        zlvertex = 2;
        zlpoint(65536, -65000, -65536);
        ASSERT_EQ(vbufferz[2], r.depth) << "fixture";
        if (r.drawn) {
            ExpectCell(x, y, C(-5000), Cat(Ring(0, 2), {{0, 2, 2}}), "depth 1");
        } else {
            memset(scrbuf, 0, sizeof(scrbuf));
            FillSlots();
            RenderCell(x, y);
            EXPECT_EQ(vvis[2], 1);
            EXPECT_EQ(vbufferz[2], r.depth);
            EXPECT_EQ(vvis[3], 1) << "all points are projected first";
            EXPECT_TRUE(NothingDrawn()) << "depth " << r.depth;
        }
    }
}

TEST_F(TerrainTest, HiddenPointsOtherThanP2DrawFromStaleSlots)
{
    memset(mapunlock, 0, sizeof(mapunlock));
    const int x = 0, y = 0;
    map[x * 64 + y] = CELL_GROUND;
    // Depth grows by 131072 per map cell along x: P0 and P3 (x = 0) sit at
    // -100032, beyond the limit; P1 and P2 at 31040.
    memset(matrix, 0, sizeof(matrix));
    matrix[0] = 16384;
    matrix[3] = -8192;
    matrix[6] = 16384;
    matrix[7] = 8192;
    matrix[8] = 131072;
    matrix[11] = -100032;
    matrix[15] = 65536;

    FillSlots();
    vbufferx[0] = 30, vbuffery[0] = 40;
    vbufferx[3] = 250, vbuffery[3] = 200;
    RenderCell(x, y);
    ASSERT_EQ(vvis[0], 0);
    ASSERT_EQ(vvis[3], 0);
    ASSERT_EQ(vvis[2], 1);
    EXPECT_EQ(vbufferx[0], 30) << "kept";
    EXPECT_EQ(vbufferx[3], 250) << "kept";
    std::string got((const char *)scrbuf, sizeof(scrbuf));

    // The same lines drawn by hand from the slots as they stand.
    const Lines lines = Cat(Ring(0, 2), {{0, 2, 2}});
    memset(scrbuf, 0, sizeof(scrbuf));
    for (const Ln &l : lines)
        DrawLine2((int16_t)vbufferx[l.a], (int16_t)vbuffery[l.a], (int16_t)vbufferx[l.b],
                  (int16_t)vbuffery[l.b], l.c);
    EXPECT_TRUE(got == std::string((const char *)scrbuf, sizeof(scrbuf)));
    // The first centre of P0-P1 is (31, 40); its left neighbour is the slot.
    EXPECT_EQ(scrbuf[40 * 320 + 30], 2) << "a line starts at the stale slot 0";
}

//
// A point far off to the side lands tens of thousands of columns away; its
// slot position reaches the line routine cut to 16 bits, which can bring it
// back on screen. The fixture puts a cross 65536 columns and a bit to the
// right of where it would be.
//
TEST_F(TerrainTest, SlotPositionsReachTheLineCutToSixteenBits)
{
    memset(matrix, 0, sizeof(matrix));
    matrix[0] = 25600; // x: 25600 per cell, some 256 cells to the right
    matrix[3] = 16800000;
    matrix[6] = 25600; // y: from the depth axis, centred
    matrix[7] = 140800;
    matrix[11] = 64; // every point at depth 64
    matrix[15] = 65536;
    const int x = -1, y = 5;
    ExpectCell(x, y, F(-15000), {{3, 1, 8}, {0, 2, 8}}, "far cross");
    for (int i = 0; i < 4; i++) {
        EXPECT_GT(vbufferx[i], 65536) << "slot " << i;
        EXPECT_LT(vbufferx[i], 65536 + 320) << "slot " << i;
    }
}

TEST_F(TerrainTest, MapVisitsTwelveRowsOfFifteenOuterCellsFirst)
{
    // The picture of RenderMap is the picture of the 180 cells drawn in the
    // order of the rows cy - 6 .. cy + 5, outer columns first, alternating
    // left and right, the cursor's column last.
    wave = 99; // everything open: all kinds of cells overlap
    const int x = 3, y = 44;
    cursorx = x * 65536 + 1000;
    cursory = y * 65536 + 64000;
    // From high above, looking straight down, so that more than the block
    // is in view.
    const int32_t above[6] = {cursorx, 1500000, -cursory, 4096 - 1024, 0, 0};
    memcpy(camera, above, sizeof(camera));
    memcpy(tcamera, above, sizeof(tcamera));
    zlclearscene();
    memset(scrbuf, 0, sizeof(scrbuf));
    for (int r = -6; r <= 5; r++) {
        for (int j = 7; j >= 1; j--) {
            RenderCell((int8_t)(x - j), (int8_t)(y + r));
            RenderCell((int8_t)(x + j), (int8_t)(y + r));
        }
        RenderCell((int8_t)x, (int8_t)(y + r));
    }
    const std::string want((const char *)scrbuf, sizeof(scrbuf));
    memset(scrbuf, 0, sizeof(scrbuf));
    RenderMap();
    EXPECT_TRUE(std::string((const char *)scrbuf, sizeof(scrbuf)) == want);

    // The fixture would notice a thirteenth row or a sixteenth column.
    memcpy(scrbuf, want.data(), sizeof(scrbuf));
    RenderCell((int8_t)x, (int8_t)(y + 6));
    const bool row13 = std::string((const char *)scrbuf, sizeof(scrbuf)) != want;
    memcpy(scrbuf, want.data(), sizeof(scrbuf));
    RenderCell((int8_t)(x + 8), (int8_t)y);
    const bool col16 = std::string((const char *)scrbuf, sizeof(scrbuf)) != want;
    EXPECT_TRUE(row13);
    EXPECT_TRUE(col16);
}

} // namespace
