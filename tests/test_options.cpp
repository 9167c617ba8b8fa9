// The in-game options menu: moves, clicks, wrap-arounds, the eight actions
// and what the panel shows.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/hooks.h"
#include "core/sound.h"
#include "enemies/waves.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/options.h"
#include "testutil.h"

namespace {

std::vector<std::string> &events = Heard();

int Clicks()
{
    return HeardClicks();
}

std::vector<int> Music()
{
    return HeardMusic();
}

enum { UP = 0, UPRIGHT = 1, RIGHT = 2, DOWNRIGHT = 3, DOWN = 4, LEFT = 6, NONE = -1 };

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshGame();
        memset(mob, 0, sizeof(mob));
        cursormode = CM_MENU;
        cursormodecount = 100;
        menuitem = 0;
        gamespeed = 2;
        soundon = musicon = screenblend = 1;
        GameMode = NextGameMode = MODE_PLAY;
        events.clear();
        saved = hooks;
        hooks.event = RecordEvent;
    }
    void TearDown() override
    {
        hooks = saved;
        menuitem = 0;
        gamespeed = 2;
        soundon = musicon = screenblend = 1;
        GameMode = NextGameMode = MODE_TITLE;
        cursormode = 0;
        for (int i = 0; i < 4; i++)
            dr[i] = dr1[i] = i % 2 ? 120 : 160;
    }
    // One frame of the menu logic with the given d-pad and confirm buttons.
    void Step(int direction, int newdir, bool a = false, bool b = false)
    {
        dpad = (int8_t)direction;
        dpadi = (int8_t)newdir;
        vbutton[BTN_A] = a;
        vbutton[BTN_B] = b;
        events.clear();
        ProcMainMenu();
    }
    GameHooks saved;
};

TEST_F(Menu, MovesAndClicks)
{
    const struct {
        uint8_t from;
        int dir, newdir;
        uint8_t to;
        int clicks;
    } cases[] = {
        {0, UP, 1, 0, 0},   // nothing above the first item
        {7, DOWN, 1, 7, 0}, // nothing below the last
        {3, UP, 1, 2, 1},        {3, DOWN, 1, 4, 1},
        {6, DOWN, 1, 7, 1},      {0, DOWN, 1, 1, 2},  // onto the speed line: it clicks as well
        {2, UP, 1, 1, 2},        {3, UP, 2, 3, 0},    // held: no repeat
        {3, NONE, 0, 3, 0},      {3, RIGHT, 1, 3, 0}, // sideways does nothing off the speed line
        {3, DOWNRIGHT, 1, 3, 0}, {1, DOWN, 1, 2, 1},  // off the speed line: one click
    };
    for (auto k : cases) {
        menuitem = k.from;
        Step(k.dir, k.newdir);
        EXPECT_EQ(menuitem, k.to) << int(k.from) << " dir " << k.dir;
        EXPECT_EQ(Clicks(), k.clicks) << int(k.from) << " dir " << k.dir;
        EXPECT_EQ(gamespeed, 2);
    }
}

TEST_F(Menu, SpeedLineSidewaysAndWrapArounds)
{
    const struct {
        int32_t from;
        int dir;
        bool a;
        int32_t to;
        int clicks;
    } cases[] = {
        {2, RIGHT, false, 3, 1},     {3, RIGHT, false, 0, 1}, {0, LEFT, false, 3, 1},
        {2, LEFT, false, 1, 1},      {1, LEFT, false, 0, 1},  {2, UPRIGHT, false, 2, 1},
        {2, DOWNRIGHT, false, 2, 1},                        // diagonals: click only
        {3, NONE, true, 0, 0},       {1, NONE, true, 2, 0}, // A: one step slower, silently
    };
    for (auto k : cases) {
        menuitem = 1;
        gamespeed = k.from;
        Step(k.dir, k.dir == NONE ? 0 : 1, k.a);
        EXPECT_EQ(gamespeed, k.to) << k.from << " dir " << k.dir;
        EXPECT_EQ(Clicks(), k.clicks) << k.from << " dir " << k.dir;
        EXPECT_EQ(menuitem, 1);
    }
}

TEST_F(Menu, ActionsOnAOrB)
{
    const struct {
        uint8_t item;
        bool a, b;
    } presses[] = {
        {0, true, false},
        {2, false, true},
        {4, true, true},
        {1, false, true},
    };
    for (auto p : presses) {
        cursormode = CM_MENU;
        soundon = screenblend = 1;
        gamespeed = 2;
        menuitem = p.item;
        Step(NONE, 0, p.a, p.b);
        EXPECT_EQ(Clicks(), 0) << int(p.item);
        EXPECT_EQ(cursormode, p.item == 0 ? CM_SCAN : CM_MENU) << int(p.item);
        EXPECT_EQ(soundon, p.item == 2 ? 0 : 1) << int(p.item);
        EXPECT_EQ(screenblend, p.item == 4 ? 0 : 1) << int(p.item);
        EXPECT_EQ(gamespeed, p.item == 1 ? 3 : 2) << int(p.item);
        EXPECT_EQ(menuitem, p.item);
    }
    // Held A does nothing; pressed twice, a toggle comes back.
    soundon = screenblend = 1;
    for (uint8_t item : {2, 4}) {
        menuitem = item;
        vbutton[BTN_A] = 2;
        vbutton[BTN_B] = 0;
        ProcMainMenu();
        EXPECT_EQ(soundon, 1);
        EXPECT_EQ(screenblend, 1);
        Step(NONE, 0, true);
        Step(NONE, 0, true);
        EXPECT_EQ(soundon, 1);
        EXPECT_EQ(screenblend, 1);
    }
}

TEST_F(Menu, MusicOffAndOnPicksTheCurrentTrack)
{
    const struct {
        uint8_t wave;
        std::vector<int> on;
    } cases[] = {
        {0, {}},
        {10, {MUS_GAME2}},
        {15, {MUS_GAME2}},
        {21, {MUS_GAME1}},
    };
    for (auto k : cases) {
        wave = k.wave;
        menuitem = 3;
        Step(NONE, 0, true);
        EXPECT_EQ(musicon, 0);
        EXPECT_EQ(Music(), std::vector<int>{MUS_PAUSE}) << int(k.wave);
        Step(NONE, 0, false, true);
        EXPECT_EQ(musicon, 1);
        EXPECT_EQ(Music(), k.on) << int(k.wave);
    }
}

TEST_F(Menu, RestartGame)
{
    wave = 12;
    funds = 3;
    lives = 4;
    map[5 * 64 + 5] = CELL_SNIPER;
    menuitem = 5;
    Step(NONE, 0, true);
    EXPECT_EQ(Music(), std::vector<int>{MUS_PAUSE});
    EXPECT_EQ(cursormode, CM_SCAN);
    EXPECT_EQ(NextGameMode, MODE_PLAY);
    EXPECT_EQ(menuitem, 5);
    // A fresh level, as a new game has it.
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(funds, 100);
    EXPECT_EQ(lives, 20);
    EXPECT_EQ(map[5 * 64 + 5], map0[5 * 64 + 5]);
}

TEST_F(Menu, QuitToTitleAndToTheEndScreen)
{
    wave = 12;
    funds = 3;
    menuitem = 6;
    Step(NONE, 0, true);
    EXPECT_EQ(NextGameMode, MODE_TITLE);
    EXPECT_EQ(Music(), std::vector<int>{MUS_TITLE});
    // The game is left as it stood.
    EXPECT_EQ(wave, 12);
    EXPECT_EQ(funds, 3);
    EXPECT_EQ(cursormode, CM_MENU);

    NextGameMode = MODE_PLAY;
    menuitem = 7;
    Step(NONE, 0, false, true);
    EXPECT_EQ(NextGameMode, MODE_END);
    EXPECT_TRUE(Music().empty());
    EXPECT_EQ(Clicks(), 0);
}

// The pixels a text covers when drawn at (x, y), found by drawing it
// ourselves into a clean buffer.
std::vector<int> Ink(const char *text, int x, int y)
{
    std::vector<uint8_t> saved(scrbuf, scrbuf + SCREENSIZE);
    memset(scrbuf, 0, sizeof(scrbuf));
    TextPrintf("%s", text);
    s_drawtext((int16_t)x, (int16_t)y, 1);
    std::vector<int> ink;
    for (int i = 0; i < SCREENSIZE; i++)
        if (scrbuf[i])
            ink.push_back(i);
    memcpy(scrbuf, saved.data(), SCREENSIZE);
    return ink;
}

bool Shows(const char *text, int x, int y, uint8_t c)
{
    std::vector<int> ink = Ink(text, x, y);
    EXPECT_FALSE(ink.empty()) << "no font: '" << text << "' has no ink";
    for (int i : ink)
        if (scrbuf[i] != c)
            return false;
    return true;
}

int CountColour(uint8_t c)
{
    int n = 0;
    for (int i = 0; i < SCREENSIZE; i++)
        n += scrbuf[i] == c;
    return n;
}

TEST_F(Menu, PanelRevealsItemsThenSelectionAndValues)
{
    // Off its target, so that the left and top coordinates differ.
    const int x1 = 51, y1 = 71, x2 = 249;
    gamespeed = 0;
    soundon = 0;
    menuitem = 3;
    for (int n = 0; n <= 17; n++) {
        memset(scrbuf, 0, sizeof(scrbuf));
        dr1[0] = x1, dr1[1] = y1, dr1[2] = x2, dr1[3] = 201;
        cursormodecount = n;
        RenderMenuPanel();
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(Shows(menu_item[i], x1 + 2, y1 + 2 + 16 * i, i == 3 ? 15 : 8), n > i + 5)
                << "count " << n << " item " << i;
        bool all = n > 15;
        EXPECT_EQ(CountColour(14) > 0, all) << n;
        EXPECT_EQ(CountColour(9) > 0, all) << n;
        if (!all)
            continue;
        // Selection box around item 3.
        EXPECT_EQ(scrbuf[(y1 + 2 + 48) * SCREENWIDTH + x1 + 30], 14);
        EXPECT_EQ(scrbuf[(y1 + 18 + 48) * SCREENWIDTH + x2 - 10], 14);
        EXPECT_EQ(scrbuf[(y1 + 60) * SCREENWIDTH + x2 - 2], 14);
        // The values, their x counted from the panel's top.
        EXPECT_TRUE(Shows("FASTEST", y1 + 110, y1 + 18, 9));
        EXPECT_TRUE(Shows("OFF", y1 + 140, y1 + 34, 9));
        EXPECT_TRUE(Shows(" ON", y1 + 140, y1 + 50, 9));
        EXPECT_TRUE(Shows(" ON", y1 + 140, y1 + 66, 9));
    }
}

TEST_F(Menu, HudRunsTheMenuAfterDrawingIt)
{
    // The frame draws the old selection, then moves it.
    memset(scrbuf, 0, sizeof(scrbuf));
    for (int i = 0; i < 4; i++) {
        dr[i] = cm_dr[CM_MENU][i];
        dr1[i] = cm_dr1[CM_MENU][i];
    }
    menuitem = 2;
    dpad = DOWN;
    dpadi = 1;
    PlayPanels();
    EXPECT_EQ(menuitem, 3);
    EXPECT_TRUE(Shows(menu_item[2], dr1[0] + 2, dr1[1] + 2 + 32, 15));
    EXPECT_EQ(Clicks(), 1);
    // And it runs in no other mode.
    cursormode = CM_SCAN;
    PlayPanels();
    EXPECT_EQ(menuitem, 3);
}

TEST(MenuTables, TextsHaveTheirWidths)
{
    for (auto &s : menu_item)
        EXPECT_EQ(strlen(s), 20u) << s;
    for (auto &s : speed_text)
        EXPECT_EQ(strlen(s), 7u) << s;
    for (auto &s : onoff_text)
        EXPECT_EQ(strlen(s), 3u) << s;
}

} // namespace

namespace {

// The tour script visits every cursor mode and every menu item and leaves
// through Quit to OS; the end screen then ends the run on its own.
TEST(MenuTour, RunsToTheEndScreenAndOut)
{
    std::string script = std::string(WIREKEEP_TEST_DIR) + "/replays/menu-tour.txt";
    std::string ev = TempPath("tour-events.txt"), end = TempPath("tour-end.json");
    std::string never = TempPath("tour-never.json");
    // The key pressed on the end screen is seen in frame 538, which ends
    // the loop: the state after it, at 539, is the last one written, and
    // the tool says so of the one at 2000 with status 2.
    ASSERT_EQ(RunReplay("--frames 2000 --script " + script + " --events " + ev +
                        " --state 539:" + end + " --state 2000:" + never),
              2);
    std::string state = ReadFile(end);
    EXPECT_EQ(JsonNumber(state, "count"), 539);
    EXPECT_EQ(JsonNumber(state, "GameLoopEnabled"), 0);
    EXPECT_EQ(JsonNumber(state, "GameMode"), MODE_END);
    EXPECT_TRUE(ReadFile(never).empty());
    // Left as the tour leaves them: on Quit to OS, every setting back on.
    EXPECT_EQ(JsonNumber(state, "menuitem"), 7);
    EXPECT_EQ(JsonNumber(state, "gamespeed"), 2);
    EXPECT_EQ(JsonNumber(state, "soundon"), 1);
    EXPECT_EQ(JsonNumber(state, "musicon"), 1);
    EXPECT_EQ(JsonNumber(state, "screenblend"), 1);

    // The frames follow from the script: the mode changes; music switched
    // off and on before the first wave (nothing restarts) and during it
    // (its track restarts); the pause of the restart; the title track.
    std::string eventlog = ReadFile(ev);
    for (const char *line :
         {"11 mode 5\n", "279 music 128\n", "411 music 1\n", "428 music 128\n", "432 music 1\n",
          "444 music 128\n", "475 music 0\n", "475 mode 4\n", "496 mode 5\n", "527 mode 6\n"})
        EXPECT_NE(eventlog.find(line), std::string::npos) << line;
    EXPECT_EQ(eventlog.find("283 music"), std::string::npos);
    remove(ev.c_str());
    remove(end.c_str());
}

} // namespace
