// The drawing routines that were rewritten for speed, each against the plain
// routine it replaced, kept here as the reference: the same bytes for a table
// of hard cases and for seeded random sweeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "enemies/lines.h"
#include "player/minimap.h"
#include "testutil.h"
#include "title/title.h"
#include "world/terrain.h"

namespace {

// ---- The plain routines, as they were. ----

void OldPostRender()
{
    if (screenblend) {
        for (int i = 0; i < SCREENSIZE; i++)
            scrbuf[i] = NextColor0[scrbuf[i]];
    } else {
        memset(scrbuf, 0, sizeof(scrbuf));
    }
}

void OldDarkRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            int i = y * SCREENWIDTH + x;
            if (i >= 0 && i < SCREENSIZE)
                scrbuf[i] = NextColor2[scrbuf[i]];
        }
    }
}

void OldDarkRun(int from, int to)
{
    for (int i = from; i <= to; i++)
        if (i >= 0 && i < SCREENSIZE)
            scrbuf[i] = NextColor2[scrbuf[i]];
}

void OldDrawLine2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    if (x1 < 0 && x2 < 0)
        return;
    if (x1 > 319 && x2 > 319)
        return;
    if (y1 < 0 && y2 < 0)
        return;
    if (y1 > 239 && y2 > 239)
        return;
    if (x1 == x2 && y1 == y2)
        return;
    int dx = x2 - x1, dy = y2 - y1;
    int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int n = adx > ady ? adx : ady;
    int32_t sx = (int32_t)((int64_t)dx * 65536 / n);
    int32_t sy = (int32_t)((int64_t)dy * 65536 / n);
    int64_t px = (int64_t)x1 * 65536, py = (int64_t)y1 * 65536;
    for (int i = 0; i < n; i++) {
        px += sx;
        py += sy;
        int X = (int)(px >> 16), Y = (int)(py >> 16);
        if (X >= 1 && X <= 318 && Y >= 1 && Y <= 238) {
            scrbuf[Y * SCREENWIDTH + X - 1] = c;
            scrbuf[(Y - 1) * SCREENWIDTH + X] = c;
            scrbuf[Y * SCREENWIDTH + X + 1] = c;
            scrbuf[(Y + 1) * SCREENWIDTH + X] = c;
        }
    }
}

void OldDrawText(int16_t x, int16_t y, uint8_t c)
{
    for (int i = 0; i < l_textstring; i++) {
        unsigned ch = (uint8_t)s_textstring[i];
        if (ch > 127)
            continue;
        const uint8_t *cell = &sfont[(16 * (ch / 16)) * 256 + 16 * (ch % 16)];
        for (int k = 0; k < 16; k++) {
            int sy = y + k;
            if (sy < 0 || sy > 239)
                continue;
            for (int j = 0; j < 16; j++) {
                int sx = x + 8 * i + j;
                if (sx < 0 || sx > 319)
                    continue;
                if (cell[k * 256 + j])
                    scrbuf[sy * SCREENWIDTH + sx] = c;
            }
        }
    }
}

int32_t OldFixMul(int32_t a, int32_t b)
{
    return ((a >> 6) * (b >> 6)) >> 4;
}

void OldZlpoint(int x, int y, int z)
{
    const int32_t v[4] = {x, y, z, FRACUNIT};
    int32_t out[3];
    for (int p = 0; p < 3; p++) {
        int32_t sum = 0;
        for (int q = 0; q < 4; q++)
            sum += OldFixMul(v[q], matrix[p * 4 + q]);
        out[p] = sum;
    }
    int slot = zlvertex;
    if (out[2] > -90000) {
        int32_t d = (out[2] + dist) >> 6;
        int32_t sx = ((OldFixMul(out[0], dist) << 6) / d) >> 4;
        int32_t sy = ((OldFixMul(out[1], dist) << 6) / d) >> 4;
        vbufferx[slot] = 140 + sx;
        vbuffery[slot] = 120 - sy;
        vbufferz[slot] = out[2];
        vvis[slot] = 1;
    } else {
        vvis[slot] = 0;
    }
}

const uint8_t oldmapcolor[20] = {2, 1, 6,  11, 9,  14, 4,  0,  0,  12,
                                 8, 7, 15, 15, 15, 15, 15, 15, 15, 15};

inline void OldMapPut(int x, int y, uint8_t c)
{
    int i = y * SCREENWIDTH + x;
    if (i >= 0 && i < SCREENSIZE)
        scrbuf[i] = c;
}

void OldRenderMap4(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    int16_t mx = (int16_t)((x0 + x1) / 2);
    int16_t my = (int16_t)((y0 + y1) / 2);
    // The cursor in quarter cells: the map scrolls a pixel at a time.
    int16_t qx = (int16_t)(cursorx / 16384);
    int16_t qy = (int16_t)(cursory / 16384);

    for (int py = y0; py < y1; py++) {
        // A row that lies wholly outside the frame buffer writes nothing.
        if (py * SCREENWIDTH + x1 - 1 < 0 || py * SCREENWIDTH + x0 >= SCREENSIZE)
            continue;
        // Truncation, not flooring: offsets -3 .. -1 still give cell 0, so
        // the first row and column of the map show seven pixels wide.
        int16_t gy = (int16_t)((int16_t)((py - my) + qy) / 4);
        for (int px = x0; px < x1; px++) {
            int16_t gx = (int16_t)((int16_t)((px - mx) + qx) / 4);
            uint8_t c = 0;
            if (CellOpen(gx, gy)) {
                uint8_t t = map[gx * MAPW + gy];
                // Only codes 0 .. 19 have a colour; nothing else is stored
                // in the map, but an unknown code shows black.
                if (t < sizeof(oldmapcolor))
                    c = oldmapcolor[t];
            }
            OldMapPut(px, py, c);
        }
    }

    //
    // Mobs: a ring of eight pixels, the centre keeps the map's colour. The
    // bounds are strict, so a mob on the rectangle's edge is not drawn, and
    // one just inside the right or bottom edge draws a pixel beyond it (the
    // panels leave a border for it).
    //
    for (int i = 0; i < MAXMOBS; i++) {
        if (mob[i].hp <= 0)
            continue;
        int16_t sx = (int16_t)(mx + (int16_t)(((int64_t)mob[i].x - cursorx) / 16384));
        int16_t sy = (int16_t)(my + (int16_t)(((int64_t)mob[i].y - cursory) / 16384));
        if (!(x0 < sx && sx < x1 && y0 < sy && sy < y1))
            continue;
        uint8_t c = (uint8_t)mob[i].color;
        OldMapPut(sx - 1, sy - 1, c);
        OldMapPut(sx, sy - 1, c);
        OldMapPut(sx + 1, sy - 1, c);
        OldMapPut(sx - 1, sy, c);
        OldMapPut(sx + 1, sy, c);
        OldMapPut(sx - 1, sy + 1, c);
        OldMapPut(sx, sy + 1, c);
        OldMapPut(sx + 1, sy + 1, c);
    }
}

void OldDrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    int xa = x1 < x2 ? x1 : x2, xb = x1 < x2 ? x2 : x1;
    int ya = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
    auto put = [c](int i) {
        if (i >= 0 && i < SCREENSIZE)
            scrbuf[i] = c;
    };
    for (int k = 1; k <= xb - xa; k++) {
        put(ya * SCREENWIDTH + xa + k);
        put(yb * SCREENWIDTH + xa + k);
    }
    for (int k = 1; k <= yb - ya; k++) {
        put((ya + k) * SCREENWIDTH + xa);
        put((ya + k) * SCREENWIDTH + xb);
    }
}

const uint8_t oldcbrd1[32] = {14, 8,   2,   9,  40, 56, 56, 20, 33, 38, 38, 20, 22, 15, 50, 16,
                              45, 120, 120, 66, 44, 48, 23, 30, 14, 30, 30, 35, 40, 40, 25, 14};

int OldBandColumn(int i, int h, int target, uint8_t top, uint8_t bottom)
{
    if (target > h)
        h++;
    else if (target < h)
        h--;
    for (int r = h; r >= 1; r--) {
        scrbuf[r * SCREENWIDTH + i] = top;
        scrbuf[(239 - r) * SCREENWIDTH + (319 - i)] = bottom;
    }
    return h;
}

// The title's two bands, column by column. True when the first band's top
// and bottom copies met in some column.
bool OldTitleBands()
{
    int32_t w = f_sin[(10 * count) % 2096] * 40 / 65536;
    int heights[SCREENWIDTH];
    int h = cbrd[0];
    for (int i = 0; i < SCREENWIDTH; i++) {
        int t = cbrd[(((uint32_t)i + count) / 20 + 1) % 32] + w;
        h = heights[i] = OldBandColumn(i, h, t, 14, 8);
    }
    h = oldcbrd1[0];
    for (int i = 0; i < SCREENWIDTH; i++) {
        int t = oldcbrd1[(((uint32_t)i + 2 * count) / 20 + 1) % 32];
        h = OldBandColumn(i, h, t, 0, 0);
    }
    for (int i = 0; i < SCREENWIDTH; i++)
        if (heights[i] + heights[SCREENWIDTH - 1 - i] >= SCREENHEIGHT - 1)
            return true;
    return false;
}

void OldHudPixel(int x, int y, uint8_t c)
{
    scrbuf[y * SCREENWIDTH + x] = c;
}

void OldRenderBands(uint8_t c)
{
    OldDarkRun(0, 20 * SCREENWIDTH - 1);
    for (int y = 20; y <= 39; y++)
        OldDarkRun(y * SCREENWIDTH + y + 190, y * SCREENWIDTH + 319);
    for (int y = 220; y <= 239; y++)
        OldDarkRun(y * SCREENWIDTH + 240 - y, y * SCREENWIDTH + y + 79);
    auto top = [c](int x, int y) {
        OldHudPixel(x, y - 2, 0);
        OldHudPixel(x, y, 0);
        OldHudPixel(x, y + 1, c);
    };
    for (int x = 0; x <= 209; x++)
        top(x, 20);
    for (int k = 0; k <= 19; k++)
        top(210 + k, 20 + k);
    for (int x = 230; x <= 319; x++)
        top(x, 40);
    auto bottom = [c](int x, int y) {
        OldHudPixel(x, y, 0);
        OldHudPixel(x, y - 1, c);
    };
    for (int k = 0; k <= 19; k++)
        bottom(k, 239 - k);
    for (int x = 20; x <= 299; x++)
        bottom(x, 220);
    for (int k = 0; k <= 19; k++)
        bottom(300 + k, 220 + k);
    for (int k = 0; k <= 19; k++)
        for (int y = 0; y <= k; y++)
            OldHudPixel(240 + k, y, 0);
    for (int y = 0; y <= 19; y++)
        for (int x = 260; x <= 319; x++)
            OldHudPixel(x, y, 0);
}

// ---- Running both on the same picture. ----

struct FastDrawTest : ::testing::Test {
    std::vector<uint8_t> start;
    void SetUp() override
    {
        InitMath();
        InitPalette();
        InitFont();
        // A picture that uses every index, so shading shows everywhere.
        start.resize(SCREENSIZE);
        for (int i = 0; i < SCREENSIZE; i++)
            start[i] = (uint8_t)(i * 37 + i / 320);
    }
    // Runs the reference on the start picture, then the routine under test on
    // it again; true when both leave the same bytes.
    template <class Old, class New> testing::AssertionResult Same(Old old, New now)
    {
        memcpy(scrbuf, start.data(), SCREENSIZE);
        old();
        std::vector<uint8_t> want(scrbuf, scrbuf + SCREENSIZE);
        memcpy(scrbuf, start.data(), SCREENSIZE);
        now();
        for (int i = 0; i < SCREENSIZE; i++)
            if (scrbuf[i] != want[i])
                return ::testing::AssertionFailure()
                       << "first difference at (" << i % 320 << ", " << i / 320
                       << "): " << int(scrbuf[i]) << " instead of " << int(want[i]);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(FastDrawTest, ShadeArithmeticIsTheTables)
{
    for (int v = 0; v < 256; v++) {
        EXPECT_EQ(ShadeStep((uint8_t)v), NextColor0[v]) << v;
        EXPECT_EQ(ShadeStep3((uint8_t)v), NextColor2[v]) << v;
    }
}

TEST_F(FastDrawTest, FadeOfEveryIndexThroughEveryStep)
{
    // Every index at every position modulo the vector width, faded until
    // nothing changes any more (fifteen steps).
    for (int i = 0; i < SCREENSIZE; i++)
        start[i] = (uint8_t)(i + i / 256);
    for (int blend : {1, 0}) {
        screenblend = (uint8_t)blend;
        for (int step = 0; step < 16; step++) {
            EXPECT_TRUE(Same(OldPostRender, PostRender)) << "step " << step << " blend " << blend;
            memcpy(start.data(), scrbuf, SCREENSIZE);
        }
    }
    screenblend = 1;
}

TEST_F(FastDrawTest, DarkRectHardCases)
{
    const struct {
        int16_t x1, y1, x2, y2;
    } cases[] = {
        {0, 0, 320, 30},    // the title's bars: x = 320 is the next row's first pixel
        {0, 220, 320, 239}, // ... and on the last row it falls off the buffer
        {160, 100, 310, 200},
        {10, 50, 309, 214},   // the widest HUD panel
        {-5, -5, 5, 5},       // off the top left: negative indices skipped
        {300, 235, 400, 250}, // past the right and the bottom
        {-400, 10, 700, 12},  // runs longer than a row overlap the next row's
        {0, 0, 319, 239},     // the whole screen
        {50, 50, 40, 60},     // x unsorted: nothing
        {50, 60, 60, 50},     // y unsorted: nothing
        {-32768, -32768, -32768 + 5, 5},
        {32767, 0, 32767, 3},
        {0, 239, 32767, 239}, // one huge run from the last row on
        {-32768, 0, 32767, 1},
        {319, 0, 320, 239},   // the right column and the next row's first pixel
        {160, 120, 160, 120}, // one pixel
        {10, 10, 24, 12},     // runs of 15, 16, 17, 31, 32 and 33: the last
        {10, 10, 25, 12},     // block of a run overlaps the one before it
        {10, 10, 26, 12},
        {10, 10, 40, 12},
        {10, 10, 41, 12},
        {10, 10, 42, 12},
        {10, 10, 56, 12}, // 47, 48, 49, 63, 64 and 65: a whole number
        {10, 10, 57, 12}, // of blocks of 32 or one byte either side
        {10, 10, 58, 12},
        {10, 10, 72, 12},
        {10, 10, 73, 12},
        {10, 10, 74, 12},
        {300, 239, 319, 239}, // a run ending on the buffer's last byte
        {-20, 0, 10, 0},      // ... and one cut at its first
    };
    for (auto c : cases)
        EXPECT_TRUE(Same([&] { OldDarkRect(c.x1, c.y1, c.x2, c.y2); },
                         [&] { DarkRect(c.x1, c.y1, c.x2, c.y2); }))
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
}

TEST_F(FastDrawTest, DarkRectRandomSweep)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> x(-400, 720), y(-40, 280);
    for (int t = 0; t < 400; t++) {
        int16_t x1 = (int16_t)x(rng), y1 = (int16_t)y(rng);
        int16_t x2 = (int16_t)x(rng), y2 = (int16_t)y(rng);
        ASSERT_TRUE(Same([&] { OldDarkRect(x1, y1, x2, y2); }, [&] { DarkRect(x1, y1, x2, y2); }))
            << x1 << " " << y1 << " " << x2 << " " << y2;
    }
}

TEST_F(FastDrawTest, DarkRunEveryLengthAtEveryAlignment)
{
    // Lengths across the byte, 16-byte and 32-byte paths and the blocks'
    // overlaps, at each offset within a block, and cut at either end of
    // the buffer; then the HUD's own bands.
    for (int n = 1; n <= 100; n++) {
        for (int at :
             {0, 1, 15, 16, 31, 1000, 1001, 1017, SCREENSIZE - n, SCREENSIZE - n + 1, -n + 1, -5}) {
            const int from = at, to = at + n - 1;
            ASSERT_TRUE(Same([&] { OldDarkRun(from, to); }, [&] { DarkRun(from, to); }))
                << from << ".." << to;
        }
    }
    const struct {
        int from, to;
    } runs[] = {
        {0, 20 * SCREENWIDTH - 1},
        {20 * SCREENWIDTH + 210, 20 * SCREENWIDTH + 319},
        {239 * SCREENWIDTH + 1, 239 * SCREENWIDTH + 318},
        {5, 4},
        {-100, -1},
        {SCREENSIZE, SCREENSIZE + 50},
        {-1000000, 5},
        {-40000, SCREENSIZE + 40000},
    };
    for (auto r : runs)
        EXPECT_TRUE(Same([&] { OldDarkRun(r.from, r.to); }, [&] { DarkRun(r.from, r.to); }))
            << r.from << ".." << r.to;
}

TEST_F(FastDrawTest, TitleBandsAgreeWithTheReference)
{
    // Every frame of a stretch longer than the swell's and the profiles'
    // cycles, and frames where the counter's products wrap; the first band's
    // top and bottom copies meet on some of them.
    std::vector<uint32_t> counts;
    for (uint32_t c = 0; c < 13000; c++)
        counts.push_back(c);
    std::mt19937 rng(19);
    for (int t = 0; t < 300; t++)
        counts.push_back((uint32_t)rng());
    for (uint32_t c = 0xFFFFFFFFu - 700; c != 0; c++)
        counts.push_back(c);
    int met = 0;
    for (uint32_t c : counts) {
        count = c;
        bool touching = false;
        ASSERT_TRUE(Same([&] { touching = OldTitleBands(); }, [] { TitleBands(); }))
            << "count " << c;
        met += touching;
    }
    EXPECT_GT(met, 20) << "the copies meet often enough to test who wins";
    count = 0;
}

TEST_F(FastDrawTest, HudBandsAgreeWithTheReference)
{
    // Every accent colour, over a picture of every index.
    for (int c = 0; c < 256; c++)
        ASSERT_TRUE(Same([&] { OldRenderBands((uint8_t)c); }, [&] { RenderBands((uint8_t)c); }))
            << "accent " << c;
}

// ---- The text formatter against the C library's. ----

// Both into a buffer full of a marker byte: the same 128 bytes, the marker
// kept past the end, and the length vsnprintf gives, cut at 127.
template <class Lib, class Ours> testing::AssertionResult SameText(Lib lib, Ours ours)
{
    char want[128];
    memset(want, 0x5A, sizeof(want));
    int n = lib(want);
    if (n > 127)
        n = 127;
    memset(s_textstring, 0x5A, sizeof(s_textstring));
    l_textstring = -1;
    ours();
    if (memcmp(s_textstring, want, sizeof(want)) != 0)
        return ::testing::AssertionFailure()
               << "text '" << std::string(s_textstring, strnlen(s_textstring, 128))
               << "' instead of '" << std::string(want, strnlen(want, 128)) << "'";
    if (l_textstring != n)
        return ::testing::AssertionFailure()
               << "length " << int(l_textstring) << " instead of " << n;
    return ::testing::AssertionSuccess();
}

#define EXPECT_FORMATS_AS_SNPRINTF(...)                                                            \
    EXPECT_TRUE(SameText([&](char *b) { return snprintf(b, 128, __VA_ARGS__); },                   \
                         [&] { TextPrintf(__VA_ARGS__); }))                                        \
        << #__VA_ARGS__

TEST(TextFormat, SameBytesAndLengthAsTheCLibrary)
{
    const std::string s127(127, 'a'), s128(128, 'b'), s200(200, 'c'), s120(120, 'd');
    const char *nothing = "";
    // The HUD's own formats.
    EXPECT_FORMATS_AS_SNPRINTF("Funds");
    EXPECT_FORMATS_AS_SNPRINTF("%s", "SCAN");
    EXPECT_FORMATS_AS_SNPRINTF("%i", 0);
    EXPECT_FORMATS_AS_SNPRINTF("Wave %i", 7);
    EXPECT_FORMATS_AS_SNPRINTF("Next wave in %i", 10);
    EXPECT_FORMATS_AS_SNPRINTF("%i Lives", -3);
    EXPECT_FORMATS_AS_SNPRINTF("%i GP", 1234567);
    // Signs and the ends of the range.
    EXPECT_FORMATS_AS_SNPRINTF("%i", -1);
    EXPECT_FORMATS_AS_SNPRINTF("%i", 9);
    EXPECT_FORMATS_AS_SNPRINTF("%i", 10);
    EXPECT_FORMATS_AS_SNPRINTF("%i", -10);
    EXPECT_FORMATS_AS_SNPRINTF("%i", INT_MAX);
    EXPECT_FORMATS_AS_SNPRINTF("%i", INT_MIN);
    EXPECT_FORMATS_AS_SNPRINTF("%i%i%i", INT_MIN, 0, INT_MAX);
    // Empty text and the cut at 127 characters, also inside a number.
    EXPECT_FORMATS_AS_SNPRINTF("%s", nothing);
    EXPECT_FORMATS_AS_SNPRINTF("%s", s127.c_str());
    EXPECT_FORMATS_AS_SNPRINTF("%s", s128.c_str());
    EXPECT_FORMATS_AS_SNPRINTF("%s", s200.c_str());
    EXPECT_FORMATS_AS_SNPRINTF("%s%i", s120.c_str(), INT_MIN);
    EXPECT_FORMATS_AS_SNPRINTF("%s%s", s120.c_str(), s120.c_str());
    EXPECT_FORMATS_AS_SNPRINTF("%s%i%s", s127.c_str(), 5, "tail");
    EXPECT_FORMATS_AS_SNPRINTF("xx%sxx%ixx", s120.c_str(), -77);
    // Formats the game does not use, which go to the C library.
    EXPECT_FORMATS_AS_SNPRINTF("100%%");
    EXPECT_FORMATS_AS_SNPRINTF("%d", -42);
    EXPECT_FORMATS_AS_SNPRINTF("%5i|%-4s|", 42, "ab");
    EXPECT_FORMATS_AS_SNPRINTF("%x %s", 255u, s200.c_str());
}

TEST(TextFormat, RandomTextAndNumbers)
{
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> len(0, 130), ch(1, 255);
    std::uniform_int_distribution<int32_t> num(INT_MIN, INT_MAX), small(-200, 200);
    for (int t = 0; t < 2000; t++) {
        std::string a, b;
        for (int i = len(rng); i > 0; i--)
            a += (char)ch(rng);
        for (int i = len(rng) / 4; i > 0; i--)
            b += (char)ch(rng);
        const int v = t % 2 ? num(rng) : small(rng);
        ASSERT_TRUE(SameText(
            [&](char *buf) { return snprintf(buf, 128, "%s %i%s", a.c_str(), v, b.c_str()); },
            [&] { TextPrintf("%s %i%s", a.c_str(), v, b.c_str()); }))
            << t;
    }
}

TEST_F(FastDrawTest, RectOutlineAgreesWithTheReference)
{
    const struct {
        int16_t x1, y1, x2, y2;
    } cases[] = {
        {60, 100, 260, 150},  {260, 150, 60, 100}, {30, 30, 30, 30},
        {0, 220, 320, 239},   {0, 0, 319, 239},    {-10, -10, 400, 300},
        {300, 230, 500, 245}, {-500, 5, -400, 8},  {-32768, -32768, 32767, 32767},
        {10, 239, 330, 239},  {0, -1, 5, 0},       {100, 10, 101, 11},
    };
    for (auto c : cases)
        EXPECT_TRUE(Same([&] { OldDrawRect(c.x1, c.y1, c.x2, c.y2, 15); },
                         [&] { DrawRect(c.x1, c.y1, c.x2, c.y2, 15); }))
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
    std::mt19937 rng(18);
    std::uniform_int_distribution<int> x(-400, 720), y(-40, 280);
    for (int t = 0; t < 400; t++) {
        int16_t x1 = (int16_t)x(rng), y1 = (int16_t)y(rng);
        int16_t x2 = (int16_t)x(rng), y2 = (int16_t)y(rng);
        ASSERT_TRUE(
            Same([&] { OldDrawRect(x1, y1, x2, y2, 14); }, [&] { DrawRect(x1, y1, x2, y2, 14); }))
            << x1 << " " << y1 << " " << x2 << " " << y2;
    }
}

TEST_F(FastDrawTest, TextAtEveryEdge)
{
    // Every glyph, codes past 127 and a string of the longest length.
    std::string all;
    for (int ch = 1; ch < 256; ch++)
        all += (char)ch;
    const char *texts[] = {"Wave 12", "#@W%&MQ", "\x7f\x80\xff A", "i", all.c_str() + 100};
    const struct {
        int16_t x, y;
    } spots[] = {
        {0, 0},     {-1, -1},   {-15, -15},    {-16, -16},   {-7, 100},     {-100, 100},
        {305, 225}, {304, 224}, {310, 230},    {319, 239},   {320, 240},    {318, -3},
        {-3, 237},  {150, 120}, {-32768, 100}, {32767, 100}, {100, -32768}, {100, 32767},
        {-8, 0},    {312, 100}, {0, -3},       {0, 237},     {0, -15},      {0, 239},
        {100, 225}, {100, -16},
    };
    for (const char *t : texts) {
        for (auto s : spots) {
            TextPrintf("%s", t);
            EXPECT_TRUE(Same([&] { OldDrawText(s.x, s.y, 14); }, [&] { s_drawtext(s.x, s.y, 14); }))
                << "'" << t << "' at " << s.x << ", " << s.y;
        }
        // The last cell ending on the last column, and one past it.
        TextPrintf("%s", t);
        for (int end = 318; end <= 321; end++) {
            const int16_t x = (int16_t)(end - 15 - 8 * (l_textstring - 1));
            EXPECT_TRUE(Same([&] { OldDrawText(x, 50, 9); }, [&] { s_drawtext(x, 50, 9); }))
                << "'" << t << "' at " << x << ", 50";
        }
    }
    // A stored length other than the string's (127 glyphs of the buffer).
    for (int i = 0; i < 127; i++)
        s_textstring[i] = (char)(33 + i % 90);
    l_textstring = 127;
    EXPECT_TRUE(Same([] { OldDrawText(-500, 7, 3); }, [] { s_drawtext(-500, 7, 3); }));
    l_textstring = -3;
    EXPECT_TRUE(Same([] { OldDrawText(10, 10, 3); }, [] { s_drawtext(10, 10, 3); }));
}

TEST_F(FastDrawTest, TextRandomSweep)
{
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> x(-200, 340), y(-20, 260), ch(0, 255), len(0, 40);
    for (int t = 0; t < 1000; t++) {
        int n = len(rng);
        for (int i = 0; i < n; i++)
            s_textstring[i] = (char)ch(rng);
        l_textstring = (int8_t)n;
        int16_t sx = (int16_t)x(rng), sy = (int16_t)y(rng);
        uint8_t c = (uint8_t)ch(rng);
        ASSERT_TRUE(Same([&] { OldDrawText(sx, sy, c); }, [&] { s_drawtext(sx, sy, c); }))
            << sx << " " << sy;
    }
}

TEST_F(FastDrawTest, ThickLineHardCases)
{
    const struct {
        int16_t x1, y1, x2, y2;
    } cases[] = {
        {-32768, -32768, 32767, 32767},
        {32767, -32768, -32768, 32767},
        {-32768, 120, 32767, 121},
        {160, -32768, 161, 32767},
        {-32768, 0, 320, 240},
        {0, 0, 319, 239},
        {319, 239, 0, 0},
        {1, 1, 318, 238},
        {0, 120, 319, 120},
        {160, 0, 160, 239},
        {-1, -1, 320, 240},
        {-5, 120, 5, 120},
        {318, 1, 500, 1},
        {1, 238, 1, 9000},
        {100, 100, 101, 101},
        {100, 100, 100, 101},
        {-100, 50, 50, -100},
        {-20000, 30000, 20000, -30000},
        {400, 10, -30, 10},
        {10, 300, 10, -2},
        {319, 0, 0, 239},
        {-1, 239, 320, 0},
        {0, 1, 319, 1},
        {0, 238, 319, 238},
        {-32768, 32767, 160, 120},
        {160, 120, 32767, -32768},
        {100, 100, 100, 100},
        {2, 2, 1, 1},
        {-300, -200, 619, 439},
        {-12345, 77, 32000, 78},
        // The shorter axis stepping up and down, in both directions and
        // both orders, through every carry of its fraction.
        {10, 10, 300, 13},
        {300, 13, 10, 10},
        {10, 13, 300, 10},
        {300, 10, 10, 13},
        {10, 10, 13, 230},
        {13, 230, 10, 10},
        {13, 10, 10, 230},
        {10, 230, 13, 10},
        {200, 10, 10, 200},
        {10, 200, 200, 10},
        {-1000, 5, 1000, 236},
        {5, -1000, 316, 1000},
        {1, 1, 318, 2},
        {318, 238, 1, 237},
        {0, 0, 2, 1},
        {-32768, -32767, 32767, 32766},
        {-32767, 32767, 32766, -32768},
        {160, 120, 161, 32767},
    };
    for (auto c : cases)
        EXPECT_TRUE(Same([&] { OldDrawLine2(c.x1, c.y1, c.x2, c.y2, 9); },
                         [&] { DrawLine2(c.x1, c.y1, c.x2, c.y2, 9); }))
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
}

TEST_F(FastDrawTest, ThickLineRandomSweep)
{
    // Ends near the screen, ends far off it, and ends anywhere in 16 bits;
    // each line's picture against the reference's.
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> near(-60, 380), far(-3000, 3300), any(-32768, 32767);
    auto pick = [&](int kind) {
        return (int16_t)(kind == 0 ? near(rng) : kind == 1 ? far(rng) : any(rng));
    };
    for (int t = 0; t < 6000; t++) {
        int k1 = t % 3, k2 = (t / 3) % 3;
        int16_t x1 = pick(k1), y1 = pick(k1), x2 = pick(k2), y2 = pick(k2);
        ASSERT_TRUE(Same([&] { OldDrawLine2(x1, y1, x2, y2, 200); },
                         [&] { DrawLine2(x1, y1, x2, y2, 200); }))
            << x1 << " " << y1 << " " << x2 << " " << y2;
    }
}

TEST_F(FastDrawTest, ThickLineEveryShortLineAtTheEdges)
{
    // Every line of up to 16 pixels either way from points on, next to and
    // just off each edge and corner of the screen.
    const struct {
        int16_t x, y;
    } from[] = {
        {0, 0},    {1, 1},     {2, 2},   {319, 239}, {318, 238}, {317, 237},
        {0, 120},  {319, 120}, {160, 0}, {160, 239}, {-1, 120},  {320, 120},
        {160, -1}, {160, 240}, {-3, -3}, {322, 242}, {160, 120},
    };
    for (auto f : from)
        for (int dy = -16; dy <= 16; dy++)
            for (int dx = -16; dx <= 16; dx++) {
                const int16_t x2 = (int16_t)(f.x + dx), y2 = (int16_t)(f.y + dy);
                ASSERT_TRUE(Same([&] { OldDrawLine2(f.x, f.y, x2, y2, 77); },
                                 [&] { DrawLine2(f.x, f.y, x2, y2, 77); }))
                    << f.x << " " << f.y << " " << x2 << " " << y2;
            }
}

TEST_F(FastDrawTest, ThickLineWithBothEndsInside)
{
    // Both ends on 1..318 x 1..238, where no step is clipped: every slope,
    // lengths up to the screen's, every count of steps left over from the
    // turns of four, and a third of the lines with ends on the outermost
    // centre lines.
    std::mt19937 rng(16);
    std::uniform_int_distribution<int> x(1, 318), y(1, 238), side(0, 7);
    for (int t = 0; t < 6000; t++) {
        int16_t x1 = (int16_t)x(rng), y1 = (int16_t)y(rng);
        int16_t x2 = (int16_t)x(rng), y2 = (int16_t)y(rng);
        if (t % 3 == 0) {
            const int k = side(rng);
            int16_t &v = k < 2 ? x1 : k < 4 ? x2 : k < 6 ? y1 : y2;
            v = (int16_t)(k % 2 == 0 ? 1 : k < 4 ? 318 : 238);
        }
        ASSERT_TRUE(Same([&] { OldDrawLine2(x1, y1, x2, y2, 200); },
                         [&] { DrawLine2(x1, y1, x2, y2, 200); }))
            << x1 << " " << y1 << " " << x2 << " " << y2;
    }
}

TEST_F(FastDrawTest, ThickLineRunsAlongRowsAndColumns)
{
    // Lines that stay on a row (or, steep, on a column) for several steps
    // are drawn a run at a time: every slope from flat to just past the
    // switch to single steps, both ways along both axes, inside the screen,
    // crossing its edges and far off it, with runs of one step at either
    // end; half of them steep (the axes swapped).
    std::mt19937 rng(20);
    std::uniform_int_distribution<int> len(1, 700), from(-400, 720), inside(1, 238), pick(0, 3);
    for (int t = 0; t < 40000; t++) {
        const int along = t < 800 ? t / 8 + 1 : len(rng);
        const int most = along / 3 + 1;
        const int across = t % 7 == 0 ? 0 : (int)(rng() % (unsigned)(most + 1));
        const int sa = pick(rng) < 2 ? 1 : -1, sb = pick(rng) < 2 ? 1 : -1;
        int a1 = t % 4 < 2 ? inside(rng) : from(rng), b1 = t % 4 < 2 ? inside(rng) : from(rng);
        int16_t x1 = (int16_t)a1, y1 = (int16_t)b1;
        int16_t x2 = (int16_t)(a1 + sa * along), y2 = (int16_t)(b1 + sb * across);
        if (t % 2 == 1) {
            std::swap(x1, y1);
            std::swap(x2, y2);
        }
        ASSERT_TRUE(
            Same([&] { OldDrawLine2(x1, y1, x2, y2, 33); }, [&] { DrawLine2(x1, y1, x2, y2, 33); }))
            << x1 << " " << y1 << " " << x2 << " " << y2;
    }
    // Both ends on the centre lines' edges, slopes of four and of eight
    // steps a run (the switch), runs of one and two steps.
    const struct {
        int16_t x1, y1, x2, y2;
    } cases[] = {
        {1, 1, 318, 1},     {318, 238, 1, 238}, {1, 1, 318, 80},   {318, 80, 1, 1},
        {1, 80, 318, 1},    {318, 1, 1, 80},    {1, 1, 318, 79},   {1, 1, 318, 81},
        {1, 238, 318, 159}, {10, 10, 14, 11},   {10, 10, 15, 11},  {14, 11, 10, 10},
        {10, 11, 14, 10},   {0, 5, 319, 6},     {-1, 5, 320, 100}, {-500, 100, 800, 120},
        {2, 2, 6, 3},       {6, 3, 2, 2},       {2, 3, 6, 2},      {6, 2, 2, 3},
        {1, 1, 1, 238},     {318, 238, 318, 1}, {1, 1, 60, 238},   {60, 238, 1, 1},
        {10, 10, 11, 14},   {10, 10, 11, 15},   {11, 14, 10, 10},  {160, -5, 161, 300},
        {5, 2, 6, 6},       {6, 6, 5, 2},       {100, 1, 100, 2},  {100, 2, 100, 1},
        {1, 1, 318, 40},    {1, 1, 318, 41},    {1, 1, 318, 39},   {1, 1, 40, 238},
        {1, 1, 41, 238},    {318, 238, 1, 199}, {0, 50, 319, 90},  {50, 0, 90, 239},
    };
    for (auto c : cases)
        EXPECT_TRUE(Same([&] { OldDrawLine2(c.x1, c.y1, c.x2, c.y2, 9); },
                         [&] { DrawLine2(c.x1, c.y1, c.x2, c.y2, 9); }))
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
}

TEST_F(FastDrawTest, ThickLineThroughZlline)
{
    // zlline draws with its own inline copy of the line, from the projected
    // points cut to 16 bits: points near the screen, and points far enough
    // off for the cut to wrap them.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> near(-60, 380), far(-200000, 200000), kind(0, 3),
        colour(0, 255);
    auto pick = [&] { return kind(rng) == 0 ? far(rng) : near(rng); };
    for (int t = 0; t < 6000; t++) {
        const int a = t % 8, b = (t + 3) % 8;
        vbufferx[a] = pick(), vbuffery[a] = pick(), vbufferx[b] = pick(), vbuffery[b] = pick();
        const int16_t x1 = (int16_t)vbufferx[a], y1 = (int16_t)vbuffery[a];
        const int16_t x2 = (int16_t)vbufferx[b], y2 = (int16_t)vbuffery[b];
        const uint8_t c = (uint8_t)colour(rng);
        ASSERT_TRUE(Same([&] { OldDrawLine2(x1, y1, x2, y2, c); }, [&] { zlline(a, b, c); }))
            << vbufferx[a] << " " << vbuffery[a] << " " << vbufferx[b] << " " << vbuffery[b];
    }
}

TEST_F(FastDrawTest, ProjectionAgreesWithTheReference)
{
    // Views from all around a map, points around the eye out to the map's
    // far side; the slot before each projection holds a marker, so a point
    // left invisible must keep it in both.
    std::mt19937 rng(15);
    std::uniform_int_distribution<int> angle(0, 4095), eye(-2 * FRACUNIT, 50 * FRACUNIT),
        near(-40 * FRACUNIT, 40 * FRACUNIT), height(-200000, 400000);
    int visible = 0, hidden = 0;
    for (int view = 0; view < 200; view++) {
        tcamera[0] = eye(rng);
        tcamera[1] = height(rng);
        tcamera[2] = -eye(rng);
        for (int i = 3; i < 6; i++)
            tcamera[i] = angle(rng);
        memcpy(camera, tcamera, sizeof(camera));
        zlclearscene();
        for (int t = 0; t < 200; t++) {
            const int x = tcamera[0] + near(rng), y = height(rng), z = tcamera[2] + near(rng);
            int32_t want[4], got[4];
            zlvertex = t % 8;
            vbufferx[zlvertex] = vbuffery[zlvertex] = vbufferz[zlvertex] = 12345 + t;
            OldZlpoint(x, y, z);
            want[0] = vbufferx[zlvertex], want[1] = vbuffery[zlvertex],
            want[2] = vbufferz[zlvertex], want[3] = vvis[zlvertex];
            vbufferx[zlvertex] = vbuffery[zlvertex] = vbufferz[zlvertex] = 12345 + t;
            zlpoint(x, y, z);
            got[0] = vbufferx[zlvertex], got[1] = vbuffery[zlvertex], got[2] = vbufferz[zlvertex],
            got[3] = vvis[zlvertex];
            ASSERT_EQ(std::vector<int32_t>(want, want + 4), std::vector<int32_t>(got, got + 4))
                << "view " << view << " point " << x << " " << y << " " << z;
            (want[3] ? visible : hidden)++;
        }
    }
    EXPECT_GT(visible, 1000);
    EXPECT_GT(hidden, 1000);
}

TEST_F(FastDrawTest, SplitTermsAgreeWithTheReference)
{
    // The terrain sums a point's rows from the terms of its cell's column
    // and row (multiples of FRACUNIT) and of its offsets into the cell,
    // taken apart. Random matrices with entries as large as keep every
    // product and the perspective inside 32 bits, cells to the ends of a
    // byte, offsets across the cell and onto both edges, any height.
    std::mt19937 rng(18);
    std::uniform_int_distribution<int> entry(-131072, 131072), shift(-(1 << 24), 1 << 24),
        cell(-128, 128), offset(0, 65536), height(-1300000, 1300000), pick(0, 5);
    const int edges[] = {0, 1, 63, 64, 65535, 65536};
    int visible = 0, hidden = 0;
    for (int view = 0; view < 300; view++) {
        for (int p = 0; p < 3; p++) {
            for (int q = 0; q < 3; q++)
                matrix[p * 4 + q] = entry(rng);
            matrix[p * 4 + 3] = shift(rng);
        }
        for (int t = 0; t < 100; t++) {
            const int cx = t % 10 == 0 ? (t % 20 ? 128 : -128) : cell(rng);
            const int cy = t % 10 == 1 ? (t % 20 == 1 ? -128 : 128) : cell(rng);
            const int32_t dx = pick(rng) ? offset(rng) : edges[pick(rng)];
            const int32_t dy = pick(rng) ? offset(rng) : edges[pick(rng)];
            const int32_t h = height(rng);
            int32_t want[4], got[4];
            zlvertex = t % 8;
            vbufferx[zlvertex] = vbuffery[zlvertex] = vbufferz[zlvertex] = 777 + t;
            OldZlpoint(cx * FRACUNIT + dx, h, -(cy * FRACUNIT + dy));
            want[0] = vbufferx[zlvertex], want[1] = vbuffery[zlvertex],
            want[2] = vbufferz[zlvertex], want[3] = vvis[zlvertex];
            vbufferx[zlvertex] = vbuffery[zlvertex] = vbufferz[zlvertex] = 777 + t;
            int32_t sum[3];
            for (int p = 0; p < 3; p++) {
                const int32_t *m = &matrix[p * 4];
                sum[p] = zlterm(cx * FRACUNIT, m[0]) + zlterm(dx, m[0]) + zlterm(h, m[1]) +
                         zlterm(-(cy * FRACUNIT), m[2]) + zlterm(-dy, m[2]) + (m[3] & ~63);
            }
            zlproject(sum[0], sum[1], sum[2]);
            got[0] = vbufferx[zlvertex], got[1] = vbuffery[zlvertex], got[2] = vbufferz[zlvertex],
            got[3] = vvis[zlvertex];
            ASSERT_EQ(std::vector<int32_t>(want, want + 4), std::vector<int32_t>(got, got + 4))
                << "view " << view << " cell " << cx << " " << cy << " offsets " << dx << " " << dy
                << " height " << h;
            (want[3] ? visible : hidden)++;
        }
    }
    EXPECT_GT(visible, 5000);
    EXPECT_GT(hidden, 5000);
}

TEST_F(FastDrawTest, MinimapAgreesWithTheReference)
{
    // The panels' rectangles, rectangles off every edge and wider than the
    // screen, the cursor anywhere on the map and off it, random regions
    // open, and a few live mobs.
    FreshGame();
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> edge(-300, 620), size(-5, 200),
        cur(-3 * FRACUNIT, 67 * FRACUNIT), code(0, 25), unlock(0, 12);
    const struct {
        int16_t x0, y0, x1, y1;
    } panels[] = {
        {246, 56, 304, 114},       {34, 54, 186, 186}, {0, 0, 320, 240},
        {-40, 230, 400, 260},      {300, -30, 900, 5}, {10, 10, 10, 50},
        {10, 10, 50, 10},          {50, 50, 40, 60},   {-32768, 100, 32767, 102},
        {100, -32768, 104, 32767},
    };
    for (auto &c : map)
        c = (uint8_t)code(rng);
    for (int i = 0; i < 6; i++) {
        mob[i].hp = 10;
        mob[i].color = 40 + i;
    }
    for (int t = 0; t < 300; t++) {
        for (auto &u : mapunlock)
            u = (uint8_t)unlock(rng);
        wave = (uint8_t)unlock(rng);
        cursorx = cur(rng);
        cursory = cur(rng);
        for (int i = 0; i < 6; i++) {
            mob[i].x = cursorx + (cur(rng) - 32 * FRACUNIT) / 16;
            mob[i].y = cursory + (cur(rng) - 32 * FRACUNIT) / 16;
        }
        int16_t x0, y0, x1, y1;
        if (t < (int)(sizeof(panels) / sizeof(panels[0]))) {
            x0 = panels[t].x0, y0 = panels[t].y0, x1 = panels[t].x1, y1 = panels[t].y1;
        } else {
            x0 = (int16_t)edge(rng), y0 = (int16_t)(edge(rng) / 2);
            x1 = (int16_t)(x0 + size(rng)), y1 = (int16_t)(y0 + size(rng));
        }
        ASSERT_TRUE(
            Same([&] { OldRenderMap4(x0, y0, x1, y1); }, [&] { RenderMap4(x0, y0, x1, y1); }))
            << x0 << " " << y0 << " " << x1 << " " << y1 << " cursor " << cursorx << " " << cursory;
    }
}

// ---- The rotations and the translation against the full product. ----

TEST(MatrixProducts, EachOperationAgreesWithTheFullProduct)
{
    // Each operation leaves its operand in matrix2 and multiplies only its
    // entries that can be non-zero; matrixmul, the plain product of all
    // sixteen terms of every entry, must give the same matrix from the same
    // start and operand. Starts with entries as large as keep the products
    // inside 32 bits, most with the game's last row, angles beyond a turn
    // either way.
    InitMath();
    std::mt19937 rng(22);
    std::uniform_int_distribution<int> entry(-131072, 131072), shift(-(1 << 24), 1 << 24),
        angle(-9000, 9000), op(0, 3);
    for (int t = 0; t < 20000; t++) {
        int32_t start[16];
        for (int i = 0; i < 16; i++)
            start[i] = i % 4 == 3 ? shift(rng) : entry(rng);
        if (t % 4 != 0) {
            start[12] = start[13] = start[14] = 0;
            start[15] = FRACUNIT;
        }
        memcpy(matrix, start, sizeof(matrix));
        const int kind = op(rng);
        switch (kind) {
        case 0:
            zlrotatex(angle(rng));
            break;
        case 1:
            zlrotatey(angle(rng));
            break;
        case 2:
            zlrotatez(angle(rng));
            break;
        default:
            zltranslate(shift(rng), shift(rng), shift(rng));
            break;
        }
        const std::vector<int32_t> got(matrix, matrix + 16);
        memcpy(matrix, start, sizeof(matrix));
        matrixmul(); // the operand the operation left in matrix2
        const std::vector<int32_t> want(matrix, matrix + 16);
        ASSERT_EQ(want, got) << "operation " << kind << ", case " << t;
    }
}

// ---- The terrain's kept corners against projecting every point. ----

// RenderMap's order of cells, each drawn by RenderCell alone, which keeps no
// projections.
void UnkeptRenderMap()
{
    const int mx = cursorx / FRACUNIT, my = cursory / FRACUNIT;
    for (int r = -6; r <= 5; r++) {
        for (int j = 7; j >= 1; j--) {
            RenderCell((int8_t)(mx - j), (int8_t)(my + r));
            RenderCell((int8_t)(mx + j), (int8_t)(my + r));
        }
        RenderCell((int8_t)mx, (int8_t)(my + r));
    }
}

TEST(TerrainKeptCorners, SamePictureAndSlotsAsProjectingEveryPoint)
{
    // Random maps (every cell code, locked and opening regions, rough
    // heights), the cursor anywhere on the map and up to two cells off it,
    // views from the game's cameras and from anywhere around, several frames
    // on one map so that kept corners of an earlier frame must not be used.
    // Some views have every entry of the matrix nudged, so that no term of
    // the window is zero or shared by accident; some windows sit at the ends
    // of the cells' byte coordinates and just past them.
    FreshGame();
    std::mt19937 rng(16);
    std::uniform_int_distribution<int> code(0, 110), height(-6, 12), unlock(0, 12),
        cell(-2 * FRACUNIT, 66 * FRACUNIT), angle(0, 4095), coin(0, 3), nudge(-3000, 3000),
        fraction(0, FRACUNIT - 1);
    // Cursor cells whose window's outer column or row is -128, -129, 127, 128.
    const int xends[] = {-121, -122, 120, 121}, yends[] = {-122, -123, 122, 123};
    std::vector<uint8_t> start(SCREENSIZE);
    int drawn = 0;
    for (int t = 0; t < 200; t++) {
        if (t % 4 == 0) {
            for (auto &c : map)
                c = (uint8_t)code(rng);
            for (auto &z : mapz)
                z = (int8_t)height(rng);
            for (auto &u : mapunlock)
                u = (uint8_t)unlock(rng);
            wave = (uint8_t)unlock(rng);
        }
        count = (uint32_t)t * 37;
        cursorx = cell(rng);
        cursory = cell(rng);
        // Every fifth frame the window sits at an end of the cells' byte
        // coordinates or just past it, along x, y or both, seen by the
        // game's camera over its outermost cell there.
        const bool atend = t % 5 == 4;
        int32_t lookx = cursorx, looky = cursory;
        if (atend) {
            const int ex = xends[rng() % 4], ey = yends[rng() % 4], axes = (t / 5) % 3;
            if (axes != 1) {
                cursorx = ex * FRACUNIT + (ex < 0 ? -fraction(rng) : fraction(rng));
                lookx = cursorx + (ex < 0 ? -7 : 7) * FRACUNIT;
            }
            if (axes != 0) {
                cursory = ey * FRACUNIT + (ey < 0 ? -fraction(rng) : fraction(rng));
                looky = cursory + (ey < 0 ? -6 : 5) * FRACUNIT;
            }
        }
        tcamera[0] = lookx;
        tcamera[1] = 385536 + 50000 * coin(rng);
        tcamera[2] = -200000 - looky;
        tcamera[3] = coin(rng) || atend ? -612 : angle(rng);
        tcamera[4] = coin(rng) || atend ? 0 : angle(rng);
        tcamera[5] = coin(rng) == 0 && !atend ? angle(rng) : 0;
        memcpy(camera, tcamera, sizeof(camera));
        zlclearscene();
        if (t % 3 == 2) {
            for (int p = 0; p < 3; p++) {
                for (int q = 0; q < 3; q++)
                    matrix[p * 4 + q] += nudge(rng);
                matrix[p * 4 + 3] += 20 * nudge(rng);
            }
        }
        for (int i = 0; i < SCREENSIZE; i++)
            start[i] = (uint8_t)(i * 13 + t);

        auto run = [&](void (*render)()) {
            memcpy(scrbuf, start.data(), SCREENSIZE);
            // Stale positions the first invisible points must keep.
            for (int i = 0; i < 8; i++) {
                vbufferx[i] = 100 + 20 * i;
                vbuffery[i] = 200 - 10 * i;
                vbufferz[i] = 1000 * i;
                vvis[i] = i & 1;
            }
            zlvertex = 99;
            render();
            std::vector<int32_t> slots(scrbuf, scrbuf + SCREENSIZE);
            for (int i = 0; i < 8; i++)
                slots.insert(slots.end(), {vbufferx[i], vbuffery[i], vbufferz[i], vvis[i]});
            slots.push_back(zlvertex);
            return slots;
        };
        const auto want = run(UnkeptRenderMap);
        const auto got = run(RenderMap);
        ASSERT_TRUE(want == got) << "frame " << t << ", cursor " << cursorx << " " << cursory;
        drawn += memcmp(scrbuf, start.data(), SCREENSIZE) != 0;
    }
    EXPECT_GT(drawn, 100) << "most views show some terrain";
}

} // namespace
