// The minimap: quarter-cell scrolling, the edges of the map, locked regions
// and the mob rings.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/waves.h"
#include "player/cursor.h"
#include "player/minimap.h"
#include "testutil.h"

namespace {

// Codes whose colours all differ, so that a pixel tells its cell apart
// from its neighbours.
const uint8_t codes[11] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12};

class Minimap : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshGame();
        memset(mob, 0, sizeof(mob));
        memset(mapunlock, 0, sizeof(mapunlock));
        wave = 0;
    }
    // Each column x of the map gets the code for x, or each row y for y.
    void Columns()
    {
        for (int x = 0; x < 64; x++)
            for (int y = 0; y < 64; y++)
                map[x * 64 + y] = codes[x % 11];
    }
    void Rows()
    {
        for (int x = 0; x < 64; x++)
            for (int y = 0; y < 64; y++)
                map[x * 64 + y] = codes[y % 11];
    }
    static uint8_t Colour(int cell) { return mapcolor[codes[cell % 11]]; }
    static uint8_t At(int x, int y) { return scrbuf[y * SCREENWIDTH + x]; }
};

TEST_F(Minimap, FirstColumnAndRowShowSevenPixelsWide)
{
    // Rectangle 100..139 by 100..139, centre (120, 120). The cursor ten
    // quarter cells into the map: pixel 110 shows quarter offset 0.
    cursorx = cursory = 10 * 16384;
    Columns();
    RenderMap4(100, 100, 140, 140);
    for (int px = 100; px < 140; px++) {
        int q = px - 110;
        uint8_t want = q <= -4 ? 0 : q <= 3 ? Colour(0) : Colour(q / 4);
        EXPECT_EQ(At(px, 120), want) << px;
    }
    // Exactly pixels 107 .. 113 show cell 0.
    EXPECT_EQ(At(106, 120), 0);
    EXPECT_EQ(At(107, 120), Colour(0));
    EXPECT_EQ(At(113, 120), Colour(0));
    EXPECT_EQ(At(114, 120), Colour(1));

    Rows();
    RenderMap4(100, 100, 140, 140);
    EXPECT_EQ(At(120, 106), 0);
    EXPECT_EQ(At(120, 107), Colour(0));
    EXPECT_EQ(At(120, 113), Colour(0));
    EXPECT_EQ(At(120, 114), Colour(1));
}

TEST_F(Minimap, FarEdgesOfTheMapEndAfterFourPixels)
{
    // Cursor on the last quarter of cell 63: the map ends one pixel to its right.
    cursorx = cursory = 4194303;
    Columns();
    RenderMap4(100, 100, 140, 140);
    EXPECT_EQ(At(120, 120), Colour(63));
    EXPECT_EQ(At(117, 120), Colour(63));
    EXPECT_EQ(At(116, 120), Colour(62));
    EXPECT_EQ(At(121, 120), 0);
    EXPECT_EQ(At(121, 117), 0);
}

TEST_F(Minimap, WhereAGameStarts)
{
    // The cursor at the corner of cell (28, 44): quarter offsets 112 and 176.
    cursorx = 1835008;
    cursory = 2883584;
    Columns();
    RenderMap4(30, 50, 190, 190);
    int mx = 110, my = 120;
    for (int k = 0; k <= 3; k++) {
        EXPECT_EQ(At(mx + k, my), Colour(28)) << k;
        EXPECT_EQ(At(mx - 1 - k, my), Colour(27)) << k;
    }
    EXPECT_EQ(At(mx + 4, my), Colour(29));
    EXPECT_EQ(At(mx - 5, my), Colour(26));

    Rows();
    RenderMap4(30, 50, 190, 190);
    for (int k = 0; k <= 3; k++) {
        EXPECT_EQ(At(mx, my + k), Colour(44)) << k;
        EXPECT_EQ(At(mx, my - 1 - k), Colour(43)) << k;
    }
}

TEST_F(Minimap, LockedRegionsAreBlack)
{
    // Map x runs right, map y down: region (1, 0) lies right of region (0, 0).
    Columns();
    cursorx = cursory = 8 * 65536; // the corner of four regions, at (120, 120)
    mapunlock[1 * 8 + 0] = 3;      // opens at wave 3
    mapunlock[0 * 8 + 1] = 0;
    mapunlock[1 * 8 + 1] = 0;
    const struct {
        uint8_t wave;
        bool open;
    } cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    for (auto k : cases) {
        wave = k.wave;
        memset(scrbuf, 77, sizeof(scrbuf));
        RenderMap4(100, 100, 140, 140);
        // Upper right: cells 8.. by ..7; the others are always open.
        EXPECT_EQ(At(125, 110), k.open ? Colour(9) : 0) << int(k.wave);
        EXPECT_EQ(At(115, 110), Colour(6));
        EXPECT_EQ(At(125, 130), Colour(9));
        EXPECT_EQ(At(115, 130), Colour(6));
    }
}

TEST_F(Minimap, MapColours)
{
    const uint8_t want[20] = {2, 1, 6,  11, 9,  14, 4,  0,  0,  12,
                              8, 7, 15, 15, 15, 15, 15, 15, 15, 15};
    EXPECT_EQ(memcmp(mapcolor, want, sizeof(want)), 0);
    // Codes without a colour (never stored in the map) show black.
    memset(map, 200, sizeof(map));
    memset(scrbuf, 77, sizeof(scrbuf));
    cursorx = cursory = 32 * 65536;
    RenderMap4(100, 100, 140, 140);
    EXPECT_EQ(At(120, 120), 0);
}

TEST_F(Minimap, EmptyRectanglesDrawNothing)
{
    cursorx = cursory = 32 * 65536;
    mob[0].hp = 1;
    mob[0].color = 13;
    mob[0].x = cursorx;
    mob[0].y = cursory;
    const struct {
        int16_t x0, y0, x1, y1;
    } cases[] = {
        {100, 100, 100, 140},
        {100, 100, 90, 140},
        {100, 100, 140, 100},
        {100, 100, 140, 60},
    };
    for (auto k : cases) {
        memset(scrbuf, 77, sizeof(scrbuf));
        RenderMap4(k.x0, k.y0, k.x1, k.y1);
        for (int i = 0; i < SCREENSIZE; i++)
            ASSERT_EQ(scrbuf[i], 77) << k.x0 << " " << k.x1 << " " << k.y0 << " " << k.y1;
    }
}

TEST_F(Minimap, MobRingsAndTheirStrictBounds)
{
    // Rectangle 100..139 by 100..139, centre (120, 120).
    cursorx = cursory = 32 * 65536;
    Columns();
    auto place = [](int i, int sx, int sy, int32_t colour) {
        mob[i].hp = 5;
        mob[i].color = colour;
        mob[i].x = cursorx + (sx - 120) * 16384;
        mob[i].y = cursory + (sy - 120) * 16384;
    };
    const struct {
        int sx, sy;
        bool drawn;
    } cases[] = {
        {100, 120, false}, {140, 120, false}, {120, 100, false},
        {120, 140, false}, {101, 120, true},  {139, 120, true},
        {120, 101, true},  {120, 139, true},  {120, 120, true},
    };
    for (auto k : cases) {
        memset(mob, 0, sizeof(mob));
        place(0, k.sx, k.sy, 256 + 13); // only the low byte counts
        memset(scrbuf, 77, sizeof(scrbuf));
        RenderMap4(100, 100, 140, 140);
        int ring = 0;
        for (int i = 0; i < SCREENSIZE; i++)
            ring += scrbuf[i] == 13;
        EXPECT_EQ(ring, k.drawn ? 8 : 0) << k.sx << "," << k.sy;
        if (!k.drawn)
            continue;
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                if (dx || dy) {
                    EXPECT_EQ(At(k.sx + dx, k.sy + dy), 13) << k.sx << "," << k.sy;
                }
            }
        }
        // The centre keeps the map.
        EXPECT_EQ(At(k.sx, k.sy), Colour((k.sx - 120 + 128) / 4));
    }
    // Just inside the right edge the ring's right column lands on x1, past
    // the map, where the panel's own pixels were.
    memset(mob, 0, sizeof(mob));
    place(0, 139, 120, 13);
    memset(scrbuf, 77, sizeof(scrbuf));
    RenderMap4(100, 100, 140, 140);
    EXPECT_EQ(At(140, 120), 13);
    EXPECT_EQ(At(140, 115), 77);
}

TEST_F(Minimap, MobsFollowTheCursorAndLaterSlotsWin)
{
    cursorx = cursory = 32 * 65536;
    Columns(); // no cell shows colour 5, 10 or 13
    // Less than a quarter cell off the cursor truncates to the centre, on
    // both sides; a dead mob is not drawn.
    mob[0].hp = 1, mob[0].color = 5, mob[0].x = cursorx - 16383, mob[0].y = cursory + 16383;
    mob[1].hp = 1, mob[1].color = 13, mob[1].x = cursorx + 16384, mob[1].y = cursory;
    mob[2].hp = 0, mob[2].color = 10, mob[2].x = cursorx, mob[2].y = cursory + 5 * 16384;
    RenderMap4(100, 100, 140, 140);
    EXPECT_EQ(At(119, 119), 5);
    EXPECT_EQ(At(120, 119), 13); // slot 1 over slot 0 where the rings meet
    EXPECT_EQ(At(122, 120), 13);
    EXPECT_EQ(At(121, 120), 5); // slot 1's centre leaves slot 0's ring
    int dead = 0;
    for (int i = 0; i < SCREENSIZE; i++)
        dead += scrbuf[i] == 10;
    EXPECT_EQ(dead, 0);
}

TEST_F(Minimap, RectanglesOffTheScreenStayInTheBuffer)
{
    // The game never does this; the writes that would leave the frame
    // buffer are dropped and the rest land where they always did.
    cursorx = cursory = 32 * 65536;
    mob[0].hp = 1, mob[0].color = 13, mob[0].x = cursorx, mob[0].y = cursory;
    memset(scrbuf, 77, sizeof(scrbuf));
    RenderMap4(-20, -20, 20, 20);
    EXPECT_NE(At(0, 0), 77);
    EXPECT_NE(At(19, 19), 77);
    EXPECT_EQ(At(20, 20), 77);
    EXPECT_EQ(At(1, 1), 13);
    memset(scrbuf, 77, sizeof(scrbuf));
    RenderMap4(300, 220, 340, 260);
    EXPECT_NE(At(319, 239), 77);
    EXPECT_EQ(At(299, 219), 77);
}

} // namespace
