// The frame buffer, palette, shade tables, lines, rectangles and text.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "testutil.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel that is not 0, as (x, y).
Pixels Drawn()
{
    Pixels p;
    for (int i = 0; i < SCREENSIZE; i++)
        if (scrbuf[i])
            p.insert({i % 320, i / 320});
    return p;
}

struct RasterTest : ::testing::Test {
    void SetUp() override
    {
        InitMath();
        InitPalette();
        InitFont();
        memset(scrbuf, 0, sizeof(scrbuf));
    }
};

TEST_F(RasterTest, PaletteDarkensRowByRowWithRounding)
{
    const struct {
        int i, r, g, b;
    } checks[] = {
        {17, 0, 0, 136},     {22, 136, 68, 0},  {31, 204, 204, 204},
        {47, 163, 163, 163}, {127, 52, 52, 52}, {246, 4, 1, 0},
        {254, 7, 7, 1},      {255, 7, 7, 7},    {14, 255, 255, 85},
    };
    for (auto c : checks) {
        EXPECT_EQ(palette[3 * c.i], c.r) << c.i;
        EXPECT_EQ(palette[3 * c.i + 1], c.g) << c.i;
        EXPECT_EQ(palette[3 * c.i + 2], c.b) << c.i;
    }
    const int full[16] = {255, 204, 163, 130, 104, 83, 66, 52, 41, 32, 25, 20, 16, 12, 9, 7};
    for (int s = 0; s < 16; s++)
        EXPECT_EQ(palette[3 * (16 * s + 15)], full[s]) << "shade " << s;
    for (int s = 0; s < 16; s++)
        for (int ch = 0; ch < 3; ch++)
            EXPECT_EQ(palette[3 * (16 * s) + ch], 0) << "base colour 0 is black";
}

TEST_F(RasterTest, ShadeSteps)
{
    const struct {
        int i, n0, n2;
    } rows[] = {
        {0, 16, 48},     {15, 31, 63},    {207, 223, 255}, {208, 224, 240},
        {223, 239, 255}, {239, 255, 255}, {240, 240, 240}, {255, 255, 255},
    };
    for (auto r : rows) {
        EXPECT_EQ(ShadeStep((uint8_t)r.i), r.n0) << r.i;
        EXPECT_EQ(ShadeStep3((uint8_t)r.i), r.n2) << r.i;
    }
}

TEST_F(RasterTest, PostRenderFadesOrClears)
{
    memset(camera, 0, sizeof(camera));
    memset(tcamera, 0, sizeof(tcamera));
    screenblend = 1;
    scrbuf[1000] = 15;
    const int expect[] = {31,  47,  63,  79,  95,  111, 127, 143,
                          159, 175, 191, 207, 223, 239, 255, 255};
    for (int f = 0; f < 16; f++) {
        PostRender();
        EXPECT_EQ(scrbuf[1000], expect[f]) << "frame " << f;
    }
    screenblend = 0;
    scrbuf[1000] = 15;
    PostRender();
    EXPECT_EQ(scrbuf[1000], 0);
    screenblend = 1;
}

TEST_F(RasterTest, DarkRectWrapsThroughColumn320)
{
    memset(scrbuf, 15, sizeof(scrbuf));
    DarkRect(0, 220, 320, 239);
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            int want = 15;
            if (y >= 220)
                want = 63;
            if (y >= 221 && x == 0)
                want = NextColor2[63]; // darkened again through x = 320 of the row above
            ASSERT_EQ(scrbuf[y * 320 + x], want) << x << "," << y;
        }
    }
    memset(scrbuf, 15, sizeof(scrbuf));
    DarkRect(20, 10, 10, 30); // corners not sorted: nothing
    DarkRect(10, 30, 20, 10);
    DarkRect(-5, -5, -1, -1); // outside the buffer: skipped
    for (int i = 0; i < SCREENSIZE; i++)
        ASSERT_EQ(scrbuf[i], 15);
}

TEST_F(RasterTest, ThickLineCases)
{
    DrawLine2(10, 10, 13, 10, 7);
    Pixels want;
    for (int x = 10; x <= 14; x++)
        want.insert({x, 10});
    for (int x = 11; x <= 13; x++) {
        want.insert({x, 9});
        want.insert({x, 11});
    }
    EXPECT_EQ(Drawn(), want);
    EXPECT_EQ(scrbuf[10 * 320 + 12], 7);

    memset(scrbuf, 0, sizeof(scrbuf));
    DrawLine2(10, 10, 12, 12, 7);
    EXPECT_EQ(Drawn(), (Pixels{{10, 11}, {11, 10}, {12, 11}, {11, 12}, {13, 12}, {12, 13}}));

    // Three centres on row 10 at x 11, 12, 13: the minor axis never reaches 11.
    memset(scrbuf, 0, sizeof(scrbuf));
    DrawLine2(10, 10, 13, 11, 7);
    Pixels centres;
    for (int x = 11; x <= 13; x++)
        for (auto p : Pixels{{x - 1, 10}, {x, 9}, {x + 1, 10}, {x, 11}})
            centres.insert(p);
    EXPECT_EQ(Drawn(), centres);
}

TEST_F(RasterTest, ThickLineRejectionAndClipping)
{
    const struct {
        int x1, y1, x2, y2;
    } none[] = {
        {-10, 5, -1, 50}, {320, 5, 400, 50}, {5, -3, 60, -1}, {5, 240, 60, 300}, {50, 50, 50, 50},
    };
    for (auto l : none)
        DrawLine2(l.x1, l.y1, l.x2, l.y2, 9);
    EXPECT_TRUE(Drawn().empty());

    DrawLine2(-50, 100, 50, 100, 9);
    Pixels got = Drawn();
    // Centres from x = 1 on: the leftmost pixel written is x = 0 (left of centre 1).
    EXPECT_TRUE(got.count({0, 100}));
    EXPECT_FALSE(got.count({0, 99}));
    EXPECT_TRUE(got.count({1, 99}));
    EXPECT_TRUE(got.count({51, 100}));

    // Centres on the outer rows and columns write nothing; far ends never overflow.
    memset(scrbuf, 0, sizeof(scrbuf));
    DrawLine2(-32768, 0, 32767, 0, 9);
    DrawLine2(0, -32768, 0, 32767, 9);
    DrawLine2(-32768, -32768, 32767, 32767, 9);
    for (auto p : Drawn())
        EXPECT_TRUE(p.first >= 0 && p.first < 320 && p.second >= 0 && p.second < 240);
    EXPECT_FALSE(Drawn().empty()); // the diagonal crosses the screen
    EXPECT_EQ(scrbuf[0], 0);
}

TEST_F(RasterTest, RectangleOutline)
{
    DrawRect(60, 100, 260, 150, 5);
    Pixels a = Drawn();
    memset(scrbuf, 0, sizeof(scrbuf));
    DrawRect(260, 150, 60, 100, 5);
    EXPECT_EQ(Drawn(), a);
    Pixels want;
    for (int x = 61; x <= 260; x++) {
        want.insert({x, 100});
        want.insert({x, 150});
    }
    for (int y = 101; y <= 150; y++) {
        want.insert({60, y});
        want.insert({260, y});
    }
    EXPECT_EQ(a, want);

    memset(scrbuf, 0, sizeof(scrbuf));
    DrawRect(30, 30, 30, 30, 5);
    EXPECT_TRUE(Drawn().empty());

    // Full width: the right edge lands in column 0 of the rows below, and
    // nothing is written past the end of the buffer.
    DrawRect(0, 220, 320, 239, 5);
    Pixels full = Drawn();
    EXPECT_TRUE(full.count({319, 239}));
    EXPECT_TRUE(full.count({0, 221}));
    EXPECT_FALSE(full.count({319, 221}));
    EXPECT_FALSE(full.count({0, 220}));
}

TEST_F(RasterTest, TextClipsPerPixelAndUsesTheStoredLength)
{
    TextPrintf("HELLO");
    EXPECT_EQ(l_textstring, 5);
    EXPECT_STREQ(s_textstring, "HELLO");
    l_textstring = 0;
    s_drawtext(20, 20, 15);
    EXPECT_TRUE(Drawn().empty());

    // A glyph drawn at x = -4 is the same glyph at x = 0 without its first four columns.
    TextPrintf("W");
    s_drawtext(0, 0, 15);
    Pixels whole = Drawn();
    ASSERT_FALSE(whole.empty());
    memset(scrbuf, 0, sizeof(scrbuf));
    s_drawtext(-4, 0, 15);
    Pixels clipped;
    for (auto p : whole)
        if (p.first >= 4)
            clipped.insert({p.first - 4, p.second});
    EXPECT_EQ(Drawn(), clipped);

    // Text hanging off the bottom right only draws what is on screen.
    memset(scrbuf, 0, sizeof(scrbuf));
    TextPrintf("MMMM");
    s_drawtext(300, 230, 15);
    for (auto p : Drawn())
        EXPECT_TRUE(p.first >= 300 && p.second >= 230);

    // Codes 128..255 have no cell in the font: nothing is drawn for them.
    memset(scrbuf, 0, sizeof(scrbuf));
    for (int i = 0; i < 100; i++)
        s_textstring[i] = (char)(128 + i);
    l_textstring = 100;
    s_drawtext(0, 0, 15);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(RasterTest, FontBitmapLayout)
{
    // Glyph c's pixel (j, k) sits at byte (16 * (c / 16) + k) * 256 + 16 * (c % 16) + j.
    for (int c : {33, 65, 87, 126}) {
        int ink = 0;
        for (int k = 0; k < 16; k++)
            for (int j = 0; j < 16; j++)
                ink += sfont[(16 * (c / 16) + k) * 256 + 16 * (c % 16) + j];
        EXPECT_GT(ink, 0) << c;
    }
    for (int c : {0, 32, 127}) {
        for (int k = 0; k < 16; k++)
            for (int j = 0; j < 16; j++)
                EXPECT_EQ(sfont[(16 * (c / 16) + k) * 256 + 16 * (c % 16) + j], 0) << c;
    }
}

} // namespace
