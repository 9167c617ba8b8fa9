// The heads-up display: bands and edge lines, counters, the panel glide and
// the BUY, SELL and MAP panels.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/hooks.h"
#include "core/sound.h"
#include "enemies/waves.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "testutil.h"

namespace {

// The recorded event list. SetUp clears it and points hooks.event at RecordEvent, so each test
// starts with nothing heard.
std::vector<std::string> &events = Heard();

// The number of clicks HeardClicks reports. BuySelectionWithYAndX clears events before each case,
// so the count covers one PlayPanels call.
int Clicks()
{
    return HeardClicks();
}

// The pixels a text covers when drawn at (x, y), found by drawing it
// ourselves into a clean buffer.
std::vector<int> Ink(const std::string &text, int x, int y)
{
    // The caller's frame is saved so the probe drawing can be undone before returning; Shows then
    // compares the ink positions with what PlayPanels drew.
    std::vector<uint8_t> saved(scrbuf, scrbuf + SCREENSIZE);
    // With the buffer all zero, any nonzero pixel after the draw is the text's ink.
    memset(scrbuf, 0, sizeof(scrbuf));
    TextPrintf("%s", text.c_str());
    // Colour 1 is just a nonzero value; only which pixels get set matters.
    s_drawtext((int16_t)x, (int16_t)y, 1);
    std::vector<int> ink;
    for (int i = 0; i < SCREENSIZE; i++)
        if (scrbuf[i])
            ink.push_back(i);
    memcpy(scrbuf, saved.data(), SCREENSIZE);
    return ink;
}

// Is the text drawn at (x, y) in colour c: every pixel of its ink has c?
bool Shows(const std::string &text, int x, int y, uint8_t c)
{
    std::vector<int> ink = Ink(text, x, y);
    // An empty ink list would make the loop below pass without checking anything, so it is
    // reported as a failure.
    EXPECT_FALSE(ink.empty()) << "no font: '" << text << "' has no ink";
    for (int i : ink)
        if (scrbuf[i] != c)
            return false;
    return true;
}

// Within the rectangle, exactly the ink of the text has colour c.
bool ShowsExactly(const std::string &text, int x, int y, uint8_t c, int x1, int y1, int x2, int y2)
{
    std::vector<int> ink = Ink(text, x, y);
    std::vector<bool> isink(SCREENSIZE, false);
    for (int i : ink)
        isink[i] = true;
    // Checked both ways inside the rectangle. Every ink pixel must have c, and every other pixel
    // must not. So "Next wave in 1" fails if leftover digits of a longer number are still in
    // colour 15.
    for (int py = y1; py <= y2; py++)
        for (int px = x1; px <= x2; px++) {
            int i = py * SCREENWIDTH + px;
            if ((scrbuf[i] == c) != isink[i])
                return false;
        }
    return true;
}

// Bounds are inclusive on both axes, so (16, 24, 200, 39) covers 185 by 16 pixels.
int CountColour(uint8_t c, int x1, int y1, int x2, int y2)
{
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += scrbuf[y * SCREENWIDTH + x] == c;
    return n;
}

class Hud : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshGame();
        memset(mob, 0, sizeof(mob));
        cursormode = CM_SCAN;
        // A count far past the per-frame reveal, so a list that appears over frames is already
        // complete. In BuyListAppearsOneNamePerFrame item i shows only once the count exceeds i +
        // 5.
        cursormodecount = 100;
        cursorvisual = 0;
        dpadpower = 0;
        towermenu = 0;
        cost = 0;
        wavedelay = 0;
        events.clear();
        // The hooks are restored in TearDown, so event recording does not leak into other tests.
        saved = hooks;
        hooks.event = RecordEvent;
    }
    void TearDown() override
    {
        hooks = saved;
        towermenu = 0;
        // Both panels go back to the collapsed start point: x is 160 at even indices and y is 120
        // at odd ones.
        for (int i = 0; i < 4; i++)
            dr[i] = dr1[i] = i % 2 ? 120 : 160;
    }
    // Puts both panels on the mode's rectangles, where the glide leaves them.
    void Rest(uint8_t m)
    {
        cursormode = m;
        // The rectangles are copied straight from cm_dr and cm_dr1, skipping the glide, so tests
        // can place text relative to dr and dr1.
        for (int i = 0; i < 4; i++) {
            dr[i] = cm_dr[m][i];
            dr1[i] = cm_dr1[m][i];
        }
    }
    GameHooks saved;
};

TEST_F(Hud, PanelsGlideToRestOnePixelShort)
{
    for (int i = 0; i < 4; i++)
        dr[i] = dr1[i] = i % 2 ? 120 : 160;
    // Thirty frames are enough for the glide to settle from the centre.
    for (int f = 0; f < 30; f++)
        PlayPanels();
    // dr lands on these fixed coordinates, while dr1 is checked against its table below.
    EXPECT_EQ(std::vector<int>(dr, dr + 4), (std::vector<int>{239, 51, 309, 120}));
    // Every coordinate that moved stops one short, on the side it came from.
    const int start[4] = {160, 120, 160, 120};
    for (int i = 0; i < 4; i++) {
        int t = cm_dr1[CM_SCAN][i];
        // A coordinate whose target equals its start stays put. Otherwise it stops one pixel
        // before the target: a target of 200 approached from 160 gives 199, and a target of 50
        // approached from 120 gives 51.
        int expect = t == start[i] ? t : t > start[i] ? t - 1 : t + 1;
        EXPECT_EQ(dr1[i], expect) << i;
    }
    // At rest: another frame moves nothing.
    int before[8];
    // dr fills the first four slots and dr1 the last four, so both can be compared after one more
    // frame.
    memcpy(before, dr, sizeof(dr));
    memcpy(before + 4, dr1, sizeof(dr1));
    PlayPanels();
    EXPECT_EQ(memcmp(before, dr, sizeof(dr)), 0);
    EXPECT_EQ(memcmp(before + 4, dr1, sizeof(dr1)), 0);
}

TEST_F(Hud, BandsAndEdgeLines)
{
    // The background is 7, so pixels left untouched read 7 and pixels darkened once read
    // NextColor2[7].
    memset(scrbuf, 7, sizeof(scrbuf));
    PlayPanels();
    const uint8_t dark = NextColor2[7], c = 14;
    const struct {
        int x, y;
        uint8_t want;
    } px[] = {
        // Top band, funds box with its slanted edge.
        {230, 10, dark},
        {249, 10, dark},
        {250, 10, 0},
        {265, 10, 0},
        {259, 19, 0},
        // Top edge on row 20: black two rows above, black, accent below.
        {100, 18, 0},
        {100, 19, dark},
        {100, 20, 0},
        {100, 21, c},
        {100, 22, 7},
        // The tab's slant at row 39 and the row-40 edge.
        {227, 39, 7},
        {228, 39, c},
        {229, 39, 0},
        {240, 39, dark},
        {240, 38, 0},
        {240, 40, 0},
        {240, 41, c},
        {240, 42, 7},
        // Bottom band at row 230, with both slanted edges.
        {7, 230, 7},
        {8, 230, c},
        {9, 230, 0},
        {10, 230, dark},
        {309, 230, dark},
        {310, 230, 0},
        {311, 230, c},
        {312, 230, 7},
        {150, 219, c},
        {150, 220, 0},
        {150, 221, dark},
        {0, 239, 0},
        {319, 239, 0},
    };
    for (auto p : px)
        EXPECT_EQ(scrbuf[p.y * SCREENWIDTH + p.x], p.want) << p.x << "," << p.y;
}

TEST_F(Hud, AccentColoursDimWithDpadPower)
{
    // At power 0 the accent is 14 and the labels are 13 and 4. At power 15 they become 254, 253
    // and 244.
    const struct {
        uint8_t power;
        uint8_t accent, wavelabel, liveslabel;
    } cases[] = {
        {0, 14, 13, 4},
        {15, 254, 253, 244},
    };
    for (auto k : cases) {
        memset(scrbuf, 0, sizeof(scrbuf));
        dpadpower = k.power;
        wave = 3;
        lives = 20;
        PlayPanels();
        EXPECT_EQ(scrbuf[21 * SCREENWIDTH + 100], k.accent);
        EXPECT_EQ(scrbuf[219 * SCREENWIDTH + 100], k.accent);
        EXPECT_TRUE(Shows("Funds", 270, 6, k.accent));
        EXPECT_TRUE(Shows("Wave 3", 30, 222, k.wavelabel));
        // "20 Lives" is eight 8-pixel characters ending at x 290, so it starts at 226.
        EXPECT_TRUE(Shows("20 Lives", 290 - 8 * 8, 222, k.liveslabel));
        // The three-character value ends at x 310, so it starts at 286. It stays 14 at both
        // powers, unlike the accents.
        EXPECT_TRUE(Shows("100", 310 - 8 * 3, 22, 14));
    }
}

TEST_F(Hud, ModeBarMarksTheCurrentMode)
{
    for (uint8_t m = 0; m < 5; m++) {
        memset(scrbuf, 0, sizeof(scrbuf));
        Rest(m);
        cursormodecount = 0;
        PlayPanels();
        for (int i = 0; i < 5; i++) {
            if (i == m)
                EXPECT_TRUE(Shows(cmc[i], 40 * i + 10, 2, 14)) << int(m);
            else
                EXPECT_TRUE(Shows(cmc[i], 40 * i + 10, 4, 8)) << int(m) << " " << i;
        }
        // For m = 0 these are the pixels (30, 18) and (50, 10), both colour 15.
        EXPECT_EQ(scrbuf[18 * SCREENWIDTH + 40 * m + 30], 15);
        EXPECT_EQ(scrbuf[10 * SCREENWIDTH + 40 * m + 50], 15);
    }
}

TEST_F(Hud, CountdownToTheNextWave)
{
    const struct {
        int delay;
        const char *text;
    } cases[] = {
        {400, "Next wave in 14"}, {1, "Next wave in 1"},  {15, "Next wave in 1"},
        {29, "Next wave in 1"},   {30, "Next wave in 2"}, {0, ""},
    };
    for (auto k : cases) {
        memset(scrbuf, 0, sizeof(scrbuf));
        wavedelay = (uint16_t)k.delay;
        PlayPanels();
        // With no delay, the countdown area holds no colour-15 pixel at all.
        if (k.delay == 0)
            EXPECT_EQ(CountColour(15, 16, 24, 200, 39), 0);
        else
            EXPECT_TRUE(ShowsExactly(k.text, 16, 24, 15, 16, 24, 200, 39)) << k.delay;
    }
}

TEST_F(Hud, BuyListAppearsOneNamePerFrame)
{
    for (int n = 0; n <= 12; n++) {
        memset(scrbuf, 0, sizeof(scrbuf));
        Rest(CM_BUY);
        // Item i shows once n > i + 5. At n = 6 only the first name is drawn; at n = 11 all six
        // are.
        cursormodecount = n;
        towermenu = 2;
        PlayPanels();
        for (int i = 0; i < 6; i++) {
            uint8_t c = i == 2 ? 15 : 8;
            // Rows are 16 pixels apart, starting 18 below the panel top and 2 inside its left
            // edge.
            EXPECT_EQ(Shows(tower_name[i], dr[0] + 2, dr[1] + 18 + 16 * i, c), n > i + 5)
                << "count " << n << " item " << i;
        }
    }
}

TEST_F(Hud, BuySelectionWithYAndX)
{
    const struct {
        uint8_t from;
        bool y, x;
        uint8_t to;
        int clicks;
    } cases[] = {
        {0, true, false, 0, 0}, {1, true, false, 0, 1}, {5, true, false, 4, 1},
        {5, false, true, 5, 0}, {4, false, true, 5, 1}, {0, false, true, 1, 1},
        {0, true, true, 1, 1},  {1, true, true, 1, 2},  {3, true, true, 3, 2},
        {5, true, true, 5, 2},
    };
    for (auto k : cases) {
        // On road: no price and no marker, but the buttons still work.
        Rest(CM_BUY);
        cursorvisual = 1;
        towermenu = k.from;
        vbutton[BTN_Y] = k.y;
        vbutton[BTN_X] = k.x;
        events.clear();
        PlayPanels();
        EXPECT_EQ(towermenu, k.to) << int(k.from) << k.y << k.x;
        EXPECT_EQ(Clicks(), k.clicks) << int(k.from) << k.y << k.x;
    }
    // Held buttons do not repeat.
    towermenu = 2;
    // A counter of 2 means the button was already held on earlier polls; only a fresh press of 1
    // acts.
    vbutton[BTN_Y] = 2;
    vbutton[BTN_X] = 2;
    PlayPanels();
    EXPECT_EQ(towermenu, 2);
}

TEST_F(Hud, BuySelectionBoxAndHintsOnlyOnAMount)
{
    const struct {
        uint8_t visual, sel;
        bool box, yhint, xhint;
    } cases[] = {
        {3, 0, true, false, true},   {3, 2, true, true, true},    {3, 5, true, true, false},
        {1, 2, false, false, false}, {2, 2, false, false, false},
    };
    for (auto k : cases) {
        memset(scrbuf, 0, sizeof(scrbuf));
        Rest(CM_BUY);
        cursorvisual = k.visual;
        towermenu = k.sel;
        PlayPanels();
        int top = dr[1] + 18 + 16 * k.sel;
        EXPECT_EQ(scrbuf[top * SCREENWIDTH + dr[0] + 20] == 14, k.box)
            << int(k.visual) << int(k.sel);
        EXPECT_EQ(scrbuf[(top + 16) * SCREENWIDTH + dr[2] - 10] == 14, k.box);
        EXPECT_EQ(Shows("Y", dr[2] - 16, dr[1] + 2, 14), k.yhint) << int(k.visual) << int(k.sel);
        EXPECT_EQ(Shows("X", dr[2] - 16, dr[3] - 18, 14), k.xhint) << int(k.visual) << int(k.sel);
    }
}

TEST_F(Hud, BuyPriceBar)
{
    const struct {
        int32_t cost;
        uint8_t visual, sel;
        const char *price, *what;
    } cases[] = {
        {15, 2, 3, "15 GP", "Turret Mount"},
        {250, 3, 4, "250 GP", "SNIPER "},
        {0, 1, 0, nullptr, nullptr},
    };
    for (auto k : cases) {
        memset(scrbuf, 0, sizeof(scrbuf));
        Rest(CM_BUY);
        cost = k.cost;
        cursorvisual = k.visual;
        towermenu = k.sel;
        PlayPanels();
        if (k.price) {
            int n = (int)strlen(k.price);
            // The price is right-aligned 8 pixels inside dr1's right edge. "15 GP" is five
            // characters, so it starts at dr1[2] - 48.
            EXPECT_TRUE(Shows(k.price, dr1[2] - 8 - 8 * n, dr1[1] + 2, 14)) << k.price;
            EXPECT_TRUE(Shows(k.what, dr1[0] + 8, dr1[1] + 2, 14)) << k.what;
        } else {
            // With cursorvisual 1, nothing inside the price panel's border is in the accent
            // colour.
            EXPECT_EQ(CountColour(14, dr1[0] + 1, dr1[1] + 1, dr1[2] - 1, dr1[3] - 1), 0);
        }
    }
}

TEST_F(Hud, SellRefundOrBlinkingIncorrectObject)
{
    const struct {
        int32_t cost;
        uint32_t frame;
        bool refund, incorrect;
    } cases[] = {
        {200, 0, true, false}, {16, 15, true, false}, {0, 0, false, false},  {0, 9, false, false},
        {0, 10, false, true},  {0, 19, false, true},  {0, 20, false, false}, {0, 35, false, true},
    };
    for (auto k : cases) {
        memset(scrbuf, 0, sizeof(scrbuf));
        Rest(CM_SELL);
        cost = k.cost;
        count = k.frame;
        PlayPanels();
        EXPECT_EQ(Shows("SELL FOR", dr1[0] + 8, dr1[1] + 2, 14), k.refund)
            << k.cost << " " << k.frame;
        if (k.refund) {
            // The refund amount is right-aligned the same way as the BUY price.
            std::string gp = std::to_string(k.cost) + " GP";
            EXPECT_TRUE(Shows(gp, dr1[2] - 8 - 8 * (int)gp.size(), dr1[1] + 2, 14));
        }
        EXPECT_EQ(Shows("Incorrect Object", dr1[0] + 8, dr1[1] + 2, 4), k.incorrect)
            << k.cost << " " << k.frame;
    }
}

TEST_F(Hud, MapPanelBoxMarksTheCursor)
{
    memset(scrbuf, 7, sizeof(scrbuf));
    Rest(CM_MAP);
    PlayPanels();
    // Centre of (30, 50, 190, 190) is (110, 120): the box spans 90..130 by 105..135.
    EXPECT_EQ(scrbuf[105 * SCREENWIDTH + 100], 15);
    EXPECT_EQ(scrbuf[135 * SCREENWIDTH + 120], 15);
    EXPECT_EQ(scrbuf[120 * SCREENWIDTH + 90], 15);
    EXPECT_EQ(scrbuf[120 * SCREENWIDTH + 130], 15);
    // The main panel has a black outline in MAP, the second panel none: its
    // edge is only darkened, twice where the main panel lies under it.
    EXPECT_EQ(scrbuf[40 * SCREENWIDTH + 100], 0);
    // Two darkening steps applied to the background 7.
    EXPECT_EQ(scrbuf[50 * SCREENWIDTH + 100], NextColor2[NextColor2[7]]);
}

} // namespace
