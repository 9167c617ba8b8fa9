// The title screen: its picture, its two items, and the way out through the
// end screen.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>

#include "core/hooks.h"
#include "core/sound.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "player/cursor.h"
#include "testutil.h"
#include "title/title.h"

namespace {

uint8_t (&held)[18] = heldbuttons;

inline uint8_t &Pixel(int x, int y)
{
    return scrbuf[y * SCREENWIDTH + x];
}

// Whatever was in the frame buffer before the title drew: a colour the title
// never draws, so untouched and darkened pixels can be told apart.
enum { BACKDROP = 5 };

struct TitleTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        UseHeldButtons();
        i_nodelay = true;
        hooks.event = RecordEvent;
        Heard().clear();
        soundon = 1;
        screenblend = 1;
        GameMode = NextGameMode = MODE_TITLE;
        GameLoopEnabled = 1;
        mmitem = 0;
        cursormode = 0;
    }
    void TearDown() override
    {
        i_scriptinput = nullptr;
        hooks.event = nullptr;
        GameMode = NextGameMode = MODE_TITLE;
        GameLoopEnabled = 1;
        mmitem = 0;
        volume = 100;
    }

    // One pass of the frame loop: the frame is drawn from the last poll, then
    // the controller is polled with these buttons down.
    void Pass(std::initializer_list<int> down = {})
    {
        memset(held, 0, sizeof(held));
        for (int b : down)
            held[b] = 1;
        GameTick();
    }

    // The title drawn once over the backdrop at this frame count.
    void DrawTitle(uint32_t c)
    {
        memset(scrbuf, BACKDROP, sizeof(scrbuf));
        count = c;
        ProcGameMainMenu();
    }

    int Clicks() { return HeardClicks(); }
};

// ---------------------------------------------------------------------------
// Choosing and confirming
// ---------------------------------------------------------------------------

TEST_F(TitleTest, ConfirmWithAOrBOrStartOnEachItem)
{
    const struct {
        int item, control, mode;
    } cases[] = {
        {0, JB_A, MODE_PLAY}, {0, JB_B, MODE_PLAY}, {0, JB_START, MODE_PLAY},
        {1, JB_A, MODE_END},  {1, JB_B, MODE_END},  {1, JB_START, MODE_END},
    };
    for (auto c : cases) {
        SetUp();
        mmitem = (uint8_t)c.item;
        // A game left behind: all of it must go on NEW GAME and stay on QUIT.
        funds = 3;
        lives = 1;
        wave = 9;
        map[30 * 64 + 44] = CELL_ROAD;
        mapz[5 * 65 + 5] = 2;
        cursormode = 2;
        Pass({c.control});
        EXPECT_EQ(GameMode, MODE_TITLE);
        Pass(); // the title sees the press and draws its last frame
        SCOPED_TRACE(testing::Message() << "item " << c.item << " control " << c.control);
        EXPECT_EQ(NextGameMode, c.mode);
        EXPECT_EQ(GameMode, c.mode);
        EXPECT_EQ(mmitem, c.item);
        EXPECT_EQ(Clicks(), 0);
        if (c.mode == MODE_PLAY) {
            EXPECT_EQ(funds, 100);
            EXPECT_EQ(lives, 20);
            EXPECT_EQ(wave, 0);
            EXPECT_EQ(map[30 * 64 + 44], CELL_BASE);
            EXPECT_EQ(mapz[5 * 65 + 5], 6);
            EXPECT_EQ(cursormode, 0);
        } else {
            EXPECT_EQ(funds, 3);
            EXPECT_EQ(lives, 1);
            EXPECT_EQ(map[30 * 64 + 44], CELL_ROAD);
            EXPECT_EQ(cursormode, 2);
        }
    }
}

TEST_F(TitleTest, OtherButtonsAndHeldButtonsDoNotConfirm)
{
    for (int control : {JB_X, JB_Y, JB_L, JB_R, JB_SELECT, JB_VOLUP, JB_VOLDOWN}) {
        Pass({control});
        Pass({control});
        Pass();
        EXPECT_EQ(GameMode, MODE_TITLE) << "control " << control;
        EXPECT_EQ(NextGameMode, MODE_TITLE) << "control " << control;
    }
    // A confirm button still held from an earlier screen counts 2, not 1.
    vbutton[BTN_A] = vbutton[BTN_B] = vbutton[BTN_START] = 2;
    buttonpressed = 2;
    GameFrame();
    EXPECT_EQ(NextGameMode, MODE_TITLE);
}

TEST_F(TitleTest, DirectionAndConfirmInOnePollToggleFirst)
{
    Pass({JB_DOWN, JB_A});
    Pass();
    EXPECT_EQ(mmitem, 1);
    EXPECT_EQ(GameMode, MODE_END);
    EXPECT_EQ(Clicks(), 1);

    SetUp();
    mmitem = 1;
    funds = 7;
    Pass({JB_UP, JB_START});
    Pass();
    EXPECT_EQ(mmitem, 0);
    EXPECT_EQ(GameMode, MODE_PLAY);
    EXPECT_EQ(funds, 100);
}

TEST_F(TitleTest, UpOrDownToggleOncePerPress)
{
    // Held for ten frames: one toggle, one click.
    for (int i = 0; i < 10; i++)
        Pass({JB_DOWN});
    Pass();
    EXPECT_EQ(mmitem, 1);
    EXPECT_EQ(Clicks(), 1);
    // Up toggles too; a change of direction without release is a new press.
    Pass({JB_UP});
    Pass({JB_DOWN});
    Pass({JB_DOWN});
    Pass();
    EXPECT_EQ(mmitem, 1);
    EXPECT_EQ(Clicks(), 3);
    // Left, right and the diagonals, from their own buttons or from pairs, do nothing.
    const std::initializer_list<int> sideways[] = {
        {JB_LEFT},     {JB_RIGHT},     {JB_UPLEFT},       {JB_UPRIGHT},
        {JB_DOWNLEFT}, {JB_DOWNRIGHT}, {JB_UP, JB_RIGHT}, {JB_DOWN, JB_LEFT},
    };
    for (auto s : sideways) {
        Pass(s);
        Pass();
    }
    EXPECT_EQ(mmitem, 1);
    EXPECT_EQ(Clicks(), 3);
    EXPECT_EQ(GameMode, MODE_TITLE);
}

TEST_F(TitleTest, HighlightShowsTheNewItemFromTheNextFrame)
{
    screenblend = 0;
    Pass({JB_DOWN});
    Pass(); // toggles, but still frames item 0
    EXPECT_EQ(mmitem, 1);
    for (int x = 161; x <= 310; x++) {
        ASSERT_EQ(Pixel(x, 120), 14) << x;
        ASSERT_NE(Pixel(x, 152), 14) << x;
    }
    Pass();
    for (int x = 161; x <= 310; x++) {
        ASSERT_NE(Pixel(x, 120), 14) << x;
        ASSERT_EQ(Pixel(x, 136), 14) << x;
        ASSERT_EQ(Pixel(x, 152), 14) << x;
    }
    for (int y = 137; y <= 152; y++) {
        EXPECT_EQ(Pixel(160, y), 14) << y;
        EXPECT_EQ(Pixel(310, y), 14) << y;
    }
}

// ---------------------------------------------------------------------------
// The picture
// ---------------------------------------------------------------------------

// At count 0 the first line runs from (1, 35) to (318, 21): one row up every
// 317 / 14 = 22.6 columns. Its first centre is (2, 34), and at x = 50 it is
// 35 - 49 * 14 / 317 = 32.8, so row 32. Both lie below the top bar and above
// the bands of that frame.
TEST_F(TitleTest, FirstLineAtCountZero)
{
    DrawTitle(0);
    const struct {
        int x, y;
    } centres[] = {{2, 34}, {50, 32}};
    for (auto c : centres) {
        EXPECT_EQ(Pixel(c.x - 1, c.y), 1) << c.x;
        EXPECT_EQ(Pixel(c.x, c.y - 1), 1) << c.x;
        EXPECT_EQ(Pixel(c.x + 1, c.y), 1) << c.x;
        EXPECT_EQ(Pixel(c.x, c.y + 1), 1) << c.x;
    }
    // The start point itself is never a centre.
    EXPECT_EQ(Pixel(0, 35), BACKDROP);
    EXPECT_EQ(Pixel(1, 36), BACKDROP);
}

//
// The bright band's height H moves one row per column towards its target
// unless it is there already. So wherever the band's lower edge stays on the
// same row from one column to the next, that row is the target itself: the
// profile entry of the column plus the wave offset W of the frame.
//
// W = f_sin[(10 count mod 2^32) mod 2096] x 40 / 65536, truncated toward zero:
//   count 100: index 1000, f_sin 65494 -> 39
//   count 864: index 8640 - 4 x 2096 = 256, f_sin 25102 -> 15
//   count 1148: index 11480 - 5 x 2096 = 1000 -> 39 again (the indices repeat every 1048 frames)
//   count 205: index 2050, f_sin = -f_sin[2] = -201 -> 0 (rounding down would give -1)
//   count 209: index 2090, f_sin = -f_sin[42], about -4220 -> -2 (rounding down: -3;
//              an index wrapping at 2048 would give 42 and +2)
//   count 210: index 2100 - 2096 = 4, f_sin about 400 -> 0 (wrapping at 4096: about -3)
//   count 429496832: 10 x count wraps to 1024, f_sin 65535 -> 39 (without the wrap
//              the index would be 224 and W 13)
//   count 4294967295: 10 x count wraps to 2^32 - 10, index 1286, f_sin about 60300 -> 36;
//              i + count wraps too, which moves the profile by one entry
//
TEST_F(TitleTest, BandSettlesOnProfilePlusWaveOffset)
{
    const struct {
        uint32_t count;
        int w;
    } frames[] = {
        {100, 39}, {864, 15}, {1148, 39},       {205, 0},
        {209, -2}, {210, 0},  {429496832u, 39}, {4294967295u, 36},
    };
    for (auto f : frames) {
        DrawTitle(f.count);
        // The lower edge of the yellow in columns left of the menu box and
        // below the top bar, where the mirrored bottom band has not covered it.
        int edge[160];
        for (int x = 0; x < 160; x++) {
            edge[x] = -1;
            for (int y = 219; y >= 31; y--) {
                if (Pixel(x, y) == 14) {
                    if (Pixel(x, y + 1) == BACKDROP || Pixel(x, y + 1) == 1)
                        edge[x] = y;
                    break;
                }
            }
        }
        int settled = 0;
        for (int x = 1; x < 160; x++) {
            if (edge[x] < 0 || edge[x] != edge[x - 1])
                continue;
            int entry = cbrd[(((uint32_t)x + f.count) / 20 + 1) % 32];
            EXPECT_EQ(edge[x], entry + f.w) << "count " << f.count << " column " << x;
            settled++;
        }
        EXPECT_GE(settled, 3) << "count " << f.count;
    }
}

// The bands fill rows 1 to H at the top and 238 up to 239 - H at the bottom:
// the black band is never lower than 2, so rows 1 and 238 are always black
// (darkened under the bars); rows 0 and 239 hold only the bars' outlines, and
// the corner (0, 0), which no outline covers, keeps the backdrop, darkened.
TEST_F(TitleTest, BandsReachRows1And238ButNotTheOuterRows)
{
    for (uint32_t c : {0u, 37u, 209u, 500u, 1047u, 99999u}) {
        DrawTitle(c);
        EXPECT_EQ(Pixel(0, 0), NextColor2[BACKDROP]) << c;
        for (int x = 1; x < 320; x++) {
            ASSERT_EQ(Pixel(x, 0), 15) << c << " " << x;
            ASSERT_EQ(Pixel(x, 239), 15) << c << " " << x;
            ASSERT_EQ(Pixel(x, 1), NextColor2[0]) << c << " " << x;
            ASSERT_EQ(Pixel(x, 238), NextColor2[0]) << c << " " << x;
        }
    }
}

bool Darkened(int x, int y)
{
    return (x >= 160 && x <= 310 && y >= 100 && y <= 200) || y <= 30 || y >= 220 ||
           (x == 0 && y == 31); // x = 320 of the top bar's last row
}

TEST_F(TitleTest, PanelsAreDarkenedAndOutlined)
{
    for (uint32_t c : {0u, 150u, 777u}) {
        DrawTitle(c);
        int dark = 0;
        for (int y = 0; y < 240; y++) {
            for (int x = 0; x < 320; x++) {
                uint8_t p = Pixel(x, y);
                if (Darkened(x, y)) {
                    ASSERT_NE(p, BACKDROP) << c << ": " << x << ", " << y;
                }
                // Darkened once, or twice down column 0 under the full-width bars.
                if (p == NextColor2[BACKDROP] || p == NextColor2[NextColor2[BACKDROP]]) {
                    ASSERT_TRUE(Darkened(x, y)) << c << ": " << x << ", " << y;
                    dark++;
                }
            }
        }
        EXPECT_GT(dark, 1000) << c;
        // The menu box: its top-left corner pixel is never written, and the
        // yellow highlight of item 0 lies over its sides on rows 120 to 136.
        EXPECT_NE(Pixel(160, 100), 15);
        for (int x = 161; x <= 310; x++) {
            EXPECT_EQ(Pixel(x, 100), 15) << x;
            EXPECT_EQ(Pixel(x, 200), 15) << x;
        }
        for (int y = 101; y <= 200; y++) {
            EXPECT_EQ(Pixel(160, y), (y >= 121 && y <= 136) ? 14 : 15) << y;
            EXPECT_EQ(Pixel(310, y), (y >= 120 && y <= 136) ? 14 : 15) << y;
        }
        // The bars: left edges in column 0, the right edges carried into column 0 below.
        for (int y = 1; y <= 31; y++)
            EXPECT_EQ(Pixel(0, y), 15) << y;
        for (int y = 221; y <= 239; y++)
            EXPECT_EQ(Pixel(0, y), 15) << y;
        for (int x = 1; x < 320; x++)
            EXPECT_EQ(Pixel(x, 30), 15) << x;
    }
}

using Shape = std::set<std::pair<int, int>>;

// The ink of a text as the font draws it at (x, y) on an empty screen.
Shape Ink(const char *text, int x, int y)
{
    std::vector<uint8_t> keep(scrbuf, scrbuf + SCREENSIZE);
    memset(scrbuf, 0, sizeof(scrbuf));
    TextPrintf("%s", text);
    s_drawtext((int16_t)x, (int16_t)y, 15);
    Shape ink;
    for (int py = 0; py < 240; py++)
        for (int px = 0; px < 320; px++)
            if (Pixel(px, py) == 15)
                ink.insert({px, py});
    memcpy(scrbuf, keep.data(), SCREENSIZE);
    return ink;
}

// The white pixels of the frame inside a rectangle.
Shape White(int x1, int y1, int x2, int y2)
{
    Shape ink;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (Pixel(x, y) == 15)
                ink.insert({x, y});
    return ink;
}

// The same shape moved by (dx, dy)?
bool SameShape(const Shape &a, const Shape &b, int dx, int dy)
{
    if (a.size() != b.size())
        return false;
    for (auto p : a)
        if (!b.count({p.first + dx, p.second + dy}))
            return false;
    return true;
}

struct Box {
    int x1, y1, x2, y2;
};

Box Bounds(const Shape &ink)
{
    Box b = {1000, 1000, -1, -1};
    for (auto p : ink) {
        b.x1 = std::min(b.x1, p.first);
        b.y1 = std::min(b.y1, p.second);
        b.x2 = std::max(b.x2, p.first);
        b.y2 = std::max(b.y2, p.second);
    }
    return b;
}

TEST_F(TitleTest, NameIsCentredInTheTopBar)
{
    DrawTitle(300);
    // Inside the bar's outline: rows 1 to 29, columns 1 to 319.
    auto shown = White(1, 1, 319, 29);
    auto name = Ink("WIREKEEP", 0, 0);
    ASSERT_FALSE(name.empty());
    Box s = Bounds(shown), n = Bounds(name);
    EXPECT_TRUE(SameShape(name, shown, s.x1 - n.x1, s.y1 - n.y1));
    // As much room above as below (rows 1..29), left as right (columns 0..319).
    EXPECT_LE(std::abs((s.y1 - 1) - (29 - s.y2)), 1) << s.y1 << ".." << s.y2;
    EXPECT_LE(std::abs(s.x1 - (319 - s.x2)), 1) << s.x1 << ".." << s.x2;
    EXPECT_GE(s.y1, 3); // clear of the outline
    EXPECT_LE(s.y2, 27);
}

TEST_F(TitleTest, ItemsSitInTheRowsTheHighlightFrames)
{
    const char *items[2] = {"NEW GAME", "QUIT GAME"};
    for (int sel = 0; sel < 2; sel++) {
        mmitem = (uint8_t)sel;
        DrawTitle(123);
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(testing::Message() << "item " << i << ", selected " << sel);
            // Between the highlight's top and bottom rows, inside the box's sides.
            auto shown = White(161, 121 + 16 * i, 309, 135 + 16 * i);
            auto text = Ink(items[i], 0, 0);
            Box s = Bounds(shown), t = Bounds(text);
            EXPECT_TRUE(SameShape(text, shown, s.x1 - t.x1, s.y1 - t.y1));
            EXPECT_GE(s.x1, 162); // a few pixels right of the box's left edge
            EXPECT_LE(s.x1, 168);
            // Nothing of it spills onto the highlight's rows.
            EXPECT_TRUE(White(161, 120 + 16 * i, 309, 120 + 16 * i).empty());
            EXPECT_TRUE(White(161, 136 + 16 * i, 309, 136 + 16 * i).empty());
        }
        // The rest of the box holds no text.
        EXPECT_TRUE(White(161, 101, 309, 119).empty());
        EXPECT_TRUE(White(161, 153, 309, 199).empty());
    }
}

TEST_F(TitleTest, VersionLineInTheBottomBar)
{
    DrawTitle(42);
    EXPECT_EQ(White(1, 221, 319, 238), Ink("BETA version  11-oct-2009", 32, 222));
}

// ---------------------------------------------------------------------------
// The end screen
// ---------------------------------------------------------------------------

TEST_F(TitleTest, EndScreenBlinksItsThanks)
{
    GameMode = NextGameMode = MODE_END;
    auto thanks = Ink("THANKS FOR PLAYING", 80, 120);
    auto press = Ink("PRESS ANY KEY TO EXIT...", 120, 222);
    const struct {
        uint32_t count;
        bool shown;
    } frames[] = {
        {0, true}, {19, true}, {20, false}, {39, false}, {40, true}, {59, true}, {60, false},
    };
    for (auto f : frames) {
        memset(scrbuf, 0, sizeof(scrbuf));
        count = f.count;
        ProcGameState();
        EXPECT_EQ(White(61, 101, 259, 149), f.shown ? thanks : Shape()) << "count " << f.count;
        EXPECT_EQ(White(1, 200, 319, 239), press) << "count " << f.count;
        EXPECT_EQ(Pixel(60, 100), 0);
        for (int x = 61; x <= 260; x++) {
            EXPECT_EQ(Pixel(x, 100), 15);
            EXPECT_EQ(Pixel(x, 150), 15);
        }
        for (int x = 1; x < 320; x++)
            EXPECT_EQ(Pixel(x, 0), 15);
        EXPECT_EQ(GameLoopEnabled, 1);
    }
}

TEST_F(TitleTest, QuitButtonHeldIntoTheEndScreenDoesNotEndIt)
{
    mmitem = 1;
    Pass({JB_A});
    Pass({JB_A}); // confirmed; A now held
    EXPECT_EQ(GameMode, MODE_END);
    for (int i = 0; i < 5; i++) {
        Pass({JB_A});
        EXPECT_EQ(GameLoopEnabled, 1);
    }
    Pass(); // the end screen still sees A held, then the release
    Pass({JB_B});
    EXPECT_EQ(GameLoopEnabled, 1); // the press shows from the next frame
    Pass({JB_B});
    EXPECT_EQ(GameLoopEnabled, 0);
}

TEST_F(TitleTest, EndScreenWantsAFreshPressWithNothingHeld)
{
    mmitem = 1;
    Pass({JB_START});
    Pass({JB_START});
    ASSERT_EQ(GameMode, MODE_END);
    // A second button while START is still held from the title.
    Pass({JB_START, JB_B});
    Pass({JB_START, JB_B, JB_X});
    Pass({JB_START});
    Pass();
    EXPECT_EQ(GameLoopEnabled, 1);
    // The d-pad and the volume buttons never count, pressed alone or together.
    const std::initializer_list<int> ignored[] = {
        {JB_UP},        {JB_DOWN},  {JB_LEFT},    {JB_RIGHT},        {JB_UPLEFT},
        {JB_DOWNRIGHT}, {JB_VOLUP}, {JB_VOLDOWN}, {JB_UP, JB_VOLUP},
    };
    for (auto b : ignored) {
        Pass(b);
        Pass(b);
        Pass();
        EXPECT_EQ(GameLoopEnabled, 1);
    }
    // SELECT has no use anywhere, but it is a counted button.
    Pass({JB_SELECT});
    Pass();
    EXPECT_EQ(GameLoopEnabled, 0);
}

// ---------------------------------------------------------------------------
// Whole runs through the replay tool
// ---------------------------------------------------------------------------

std::string Replays()
{
    return std::string(WIREKEEP_TEST_DIR) + "/replays/";
}

TEST(TitleReplay, NewGameAfterIdlingStartsAFreshLevel)
{
    std::string base = TempPath("newgame");
    ASSERT_EQ(RunReplay("--frames 356 --script " + Replays() + "title-new-game.txt --events " +
                        base + ".ev --state 304:" + base + "-before.json --state 356:" + base +
                        ".json"),
              0);
    std::string before = ReadFile(base + "-before.json"), state = ReadFile(base + ".json");
    std::string events = ReadFile(base + ".ev");
    // Two toggles (there and back) on the way, then the confirm at frame 305.
    EXPECT_EQ(JsonNumber(before, "GameMode"), MODE_TITLE);
    EXPECT_EQ(JsonNumber(before, "mmitem"), 0);
    EXPECT_NE(events.find("301 sound 0\n"), std::string::npos) << events;
    EXPECT_NE(events.find("303 sound 0\n"), std::string::npos) << events;
    EXPECT_NE(events.find("305 mode 5\n"), std::string::npos) << events;

    EXPECT_EQ(JsonNumber(state, "count"), 356);
    EXPECT_EQ(JsonNumber(state, "GameMode"), MODE_PLAY);
    EXPECT_EQ(JsonNumber(state, "funds"), 100);
    EXPECT_EQ(JsonNumber(state, "lives"), 20);
    EXPECT_EQ(JsonNumber(state, "wave"), 0);
    EXPECT_EQ(JsonNumber(state, "cursormode"), 0);
    FreshGame();
    std::vector<long long> m = JsonValues(state, "map"), u = JsonValues(state, "mapunlock");
    ASSERT_EQ(m.size(), 64u * 64u);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            ASSERT_EQ(m[x * 64 + y], map0[y * 64 + x]) << x << ", " << y;
    EXPECT_EQ(JsonValues(state, "mapz"), std::vector<long long>(mapz, mapz + 65 * 65));
    EXPECT_EQ(u, std::vector<long long>(mapunlock, mapunlock + 64));
}

TEST(TitleReplay, QuitGameEndsTheRunAfterAFreshPress)
{
    std::string base = TempPath("quit");
    ASSERT_EQ(RunReplay("--frames 100 --script " + Replays() + "title-quit.txt --events " + base +
                        ".ev --state 12:" + base + "-12.json --state 100:" + base +
                        "-100.json --frame 11:" + base + "-11.pgm --frame 12:" + base + "-12.pgm"),
              2); // the state at 100 was never reached
    std::string events = ReadFile(base + ".ev");
    EXPECT_NE(events.find("3 mode 6\n"), std::string::npos) << events;
    // The run stopped on its own after frame 11, long before frame 100.
    std::string last = ReadFile(base + "-12.json");
    EXPECT_EQ(JsonNumber(last, "count"), 12);
    EXPECT_EQ(JsonNumber(last, "GameLoopEnabled"), 0);
    EXPECT_EQ(JsonNumber(last, "GameMode"), MODE_END);
    EXPECT_TRUE(ReadFile(base + "-100.json").empty());

    // Frame 11, the last one shown, is the end screen: the top bar's outline and
    // the frame around the thanks, in white.
    for (const char *name : {"-11.pgm", "-12.pgm"}) {
        std::string pgm = ReadFile(base + name);
        ASSERT_EQ(pgm.size(), 15u + SCREENSIZE) << name;
        auto at = [&](int x, int y) { return (uint8_t)pgm[15 + y * 320 + x]; };
        for (int x = 61; x <= 260; x++) {
            EXPECT_EQ(at(x, 100), 15) << name << " " << x;
            EXPECT_EQ(at(x, 150), 15) << name << " " << x;
        }
        for (int y = 101; y <= 150; y++) {
            EXPECT_EQ(at(60, y), 15) << name << " " << y;
            EXPECT_EQ(at(260, y), 15) << name << " " << y;
        }
        for (int x = 1; x < 320; x++)
            EXPECT_EQ(at(x, 0), 15) << name << " " << x;
    }
}

} // namespace
