// The cursor: moves at the edges and at locked regions, the five modes, the
// d-pad power, the marker choice and the camera target.

#include <gtest/gtest.h>

#include <vector>

#include "core/hooks.h"
#include "core/sound.h"
#include "player/cursor.h"
#include "testutil.h"

namespace {

enum {
    UP = 0,
    UPRIGHT = 1,
    RIGHT = 2,
    DOWNRIGHT = 3,
    DOWN = 4,
    DOWNLEFT = 5,
    LEFT = 6,
    UPLEFT = 7,
    NONE = -1
};

std::vector<int> sounds;

void OnEvent(const char *what, int value)
{
    if (strcmp(what, "sound") == 0)
        sounds.push_back(value);
}

struct CursorTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        cursormode = lastcursormode = CM_SCAN;
        cursormodecount = 0;
        cursorvisual = 0;
        dpadpower = 0;
        memset(camera, 0, sizeof(camera));
        soundon = 1;
        sounds.clear();
        hooks.event = OnEvent;
    }
    void TearDown() override
    {
        hooks.event = nullptr;
        soundon = 1;
    }

    // One play-input step with the given d-pad and freshly pressed buttons.
    static void Frame(int d, std::initializer_list<int> pressed = {})
    {
        memset(vbutton, 0, sizeof(vbutton));
        for (int b : pressed)
            vbutton[b] = 1;
        dpad = (int8_t)d;
        PlayLogic();
    }

    static void Hold(int d, int frames)
    {
        for (int i = 0; i < frames; i++)
            Frame(d);
    }

    static bool ScreenIsAll(uint8_t c)
    {
        for (uint8_t p : scrbuf)
            if (p != c)
                return false;
        return true;
    }
};

TEST_F(CursorTest, EdgeMovesAreRefusedWhole)
{
    memset(mapunlock, 0, sizeof(mapunlock)); // the whole map open
    const int32_t mid = 30 * 65536;
    const struct {
        int mode, d;
        int32_t x, y, stopx, stopy;
    } rows[] = {
        // Speed 10000 to the left: 5000 is the last position above 0.
        {CM_SCAN, LEFT, 35000, mid, 5000, mid},
        // Exactly 0 is refused too.
        {CM_SCAN, LEFT, 40000, mid, 10000, mid},
        {CM_SCAN, UP, mid, 35000, mid, 5000},
        {CM_MAP, UP, mid, 60000, mid, 20000},
        // At the far edges the last position not above 4194303 stands.
        {CM_SCAN, RIGHT, 4169303, mid, 4189303, mid},
        {CM_SCAN, RIGHT, 4164303, mid, 4194303, mid},
        {CM_BUY, DOWN, mid, 4170000, mid, 4194000},
        {CM_SELL, DOWNLEFT, 20000, 4180000, 4000, 4188000},
    };
    for (auto r : rows) {
        cursormode = lastcursormode = (uint8_t)r.mode;
        cursorx = r.x;
        cursory = r.y;
        Hold(r.d, 40);
        EXPECT_EQ(cursorx, r.stopx) << "mode " << r.mode << " dpad " << r.d;
        EXPECT_EQ(cursory, r.stopy) << "mode " << r.mode << " dpad " << r.d;
        EXPECT_EQ(cx, r.stopx >> 16);
        EXPECT_EQ(cy, r.stopy >> 16);
    }
}

TEST_F(CursorTest, LockedRegionStopsTheCursorAndADiagonalSlides)
{
    // At wave 2 the base region (3, 5) and the one above it (3, 4) are open;
    // region (4, 5) to the right opens at wave 27.
    wave = 2;
    const int32_t border = 32 * 65536; // first column of region 4
    cursorx = border - 5000;
    cursory = 44 * 65536;
    Hold(RIGHT, 10);
    EXPECT_EQ(cursorx, border - 5000) << "refused whole, not clamped to the border";
    EXPECT_EQ(cursory, 44 * 65536);

    Hold(UPRIGHT, 30);
    EXPECT_EQ(cursorx, border - 5000);
    EXPECT_EQ(cursory, 44 * 65536 - 30 * 10000) << "the y move goes on alone";
    EXPECT_EQ(cy, (44 * 65536 - 300000) >> 16);

    // Region (3, 3) above opens at wave 5: the climb stops at row 32's top.
    Hold(UP, 200);
    EXPECT_GE(cursory, 32 * 65536);
    EXPECT_LT(cursory, 32 * 65536 + 10000);
    // One wave later the same push is still refused; at wave 5 it is taken.
    const int32_t y = cursory;
    wave = 4;
    Frame(UP);
    EXPECT_EQ(cursory, y);
    wave = 5;
    Frame(UP);
    EXPECT_EQ(cursory, y - 10000);
}

TEST_F(CursorTest, ModeButtonsClickFlashAndRestartTheCount)
{
    const struct {
        int from;
        std::vector<int> pressed;
        int to, clicks;
        bool flash;
    } rows[] = {
        {CM_SCAN, {BTN_R}, CM_BUY, 1, true},
        {CM_MAP, {BTN_R}, CM_MENU, 1, true},
        {CM_MENU, {BTN_R}, CM_SCAN, 1, true},
        {CM_SCAN, {BTN_L}, CM_MENU, 1, true},
        {CM_SELL, {BTN_L}, CM_BUY, 1, true},
        {CM_SCAN, {BTN_L, BTN_R}, CM_SCAN, 2, false},
        {CM_MENU, {BTN_L, BTN_R}, CM_MENU, 2, false},
        // START: MENU at the end of the step, with no click and no flash.
        {CM_SCAN, {BTN_START}, CM_MENU, 0, false},
        {CM_BUY, {BTN_START, BTN_R}, CM_MENU, 1, true},
    };
    for (const auto &r : rows) {
        cursormode = lastcursormode = (uint8_t)r.from;
        cursormodecount = 50;
        memset(scrbuf, 0, sizeof(scrbuf));
        sounds.clear();
        memset(vbutton, 0, sizeof(vbutton));
        for (int b : r.pressed)
            vbutton[b] = 1;
        dpad = -1;
        PlayLogic();
        DrawFlash(); // the frame's drawing starts with the flash
        EXPECT_EQ(cursormode, r.to) << "from " << r.from;
        EXPECT_EQ(lastcursormode, r.from);
        EXPECT_EQ(sounds, std::vector<int>(r.clicks, SND_CLICK)) << "from " << r.from;
        EXPECT_EQ(ScreenIsAll(15), r.flash) << "from " << r.from;
        if (!r.flash) {
            EXPECT_TRUE(ScreenIsAll(0));
        }
        EXPECT_EQ(cursormodecount, r.flash ? 0 : 51) << "from " << r.from;
    }
}

TEST_F(CursorTest, StartGivesMenuWithoutAFlashOnTheNextFrame)
{
    Frame(NONE, {BTN_START});
    ASSERT_EQ(cursormode, CM_MENU);
    memset(scrbuf, 0, sizeof(scrbuf));
    const int32_t before = cursormodecount;
    Frame(NONE);
    DrawFlash();
    EXPECT_EQ(lastcursormode, CM_MENU);
    EXPECT_TRUE(ScreenIsAll(0));
    EXPECT_EQ(cursormodecount, before + 1);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(CursorTest, HeldButtonsDoNotRepeatAndSoundCanBeOff)
{
    memset(vbutton, 0, sizeof(vbutton));
    vbutton[BTN_R] = 2;
    vbutton[BTN_L] = 2;
    vbutton[BTN_START] = 2;
    dpad = -1;
    PlayLogic();
    EXPECT_EQ(cursormode, CM_SCAN);
    EXPECT_TRUE(sounds.empty());

    soundon = 0;
    Frame(NONE, {BTN_R});
    EXPECT_EQ(cursormode, CM_BUY);
    EXPECT_TRUE(sounds.empty());
    DrawFlash();
    EXPECT_TRUE(ScreenIsAll(15));
}

TEST_F(CursorTest, DpadPowerRisesToFifteenAndFalls)
{
    memset(mapunlock, 0, sizeof(mapunlock));
    for (int i = 1; i <= 20; i++) {
        Frame(i % 2 ? LEFT : RIGHT);
        EXPECT_EQ(dpadpower, i < 15 ? i : 15) << "frame " << i;
    }
    for (int i = 1; i <= 20; i++) {
        Frame(NONE);
        EXPECT_EQ(dpadpower, i < 15 ? 15 - i : 0) << "released frame " << i;
    }

    // In MENU a held direction leaves it alone and moves nothing; releasing
    // still lets it fall.
    cursormode = lastcursormode = CM_MENU;
    dpadpower = 7;
    const int32_t x = cursorx, y = cursory;
    Hold(DOWNRIGHT, 5);
    EXPECT_EQ(dpadpower, 7);
    EXPECT_EQ(cursorx, x);
    EXPECT_EQ(cursory, y);
    Frame(NONE);
    EXPECT_EQ(dpadpower, 6);
}

TEST_F(CursorTest, MarkerFollowsTheModeAndTheCell)
{
    cursorx = 28 * 65536 + 100;
    cursory = 44 * 65536 + 100;
    for (int code = 0; code <= 17; code++) {
        map[28 * 64 + 44] = (uint8_t)code;
        for (int mode = 0; mode < 5; mode++) {
            int want = 0;
            if (mode == CM_BUY)
                want = code <= 8 ? 2 : code == 11 ? 3 : 1;
            else if (mode == CM_SELL)
                want = code >= 11 ? 4 : 1;
            cursormode = lastcursormode = (uint8_t)mode;
            cursorvisual = 99;
            Frame(NONE);
            EXPECT_EQ(cursorvisual, want) << "mode " << mode << " code " << code;
        }
    }
    // Chosen for the mode after the buttons: R from SCAN on ground is BUY's.
    map[28 * 64 + 44] = CELL_GROUND;
    cursormode = lastcursormode = CM_SCAN;
    Frame(NONE, {BTN_R});
    EXPECT_EQ(cursorvisual, 2);
}

TEST_F(CursorTest, CameraTargetComesFromTheModeAtTheStart)
{
    cursorx = 1835008;
    cursory = 2883584;
    Frame(NONE, {BTN_R});
    ASSERT_EQ(cursormode, CM_BUY);
    const int32_t scan[6] = {1835008, 585536, -200000 - 2883584, -812, 0, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(camera[i], scan[i]) << "SCAN target, entry " << i;
    Frame(NONE);
    const int32_t buy[6] = {1835008, 385536, -220000 - 2883584, -612, 0, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(camera[i], buy[i]) << "BUY target, entry " << i;

    cursormode = lastcursormode = CM_MENU;
    Frame(NONE);
    const int32_t menu[6] = {-200000 + 1835008, 285536, -400000 - 2883584, -412, 400, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(camera[i], menu[i]) << "MENU target, entry " << i;
}

TEST_F(CursorTest, CameraLeansIntoThePush)
{
    memset(mapunlock, 0, sizeof(mapunlock));
    const struct {
        int mode, d, pitch, yaw;
    } rows[] = {
        {CM_SCAN, RIGHT, -812, 40},          {CM_SCAN, UP, -812 - 40, 0},
        {CM_SCAN, DOWNLEFT, -812 + 40, -40}, {CM_BUY, UPRIGHT, -612 - 32, 32},
        {CM_SELL, LEFT, -512, -32},          {CM_MAP, RIGHT, -1024, 0},
        {CM_MENU, LEFT, -412, 400},
    };
    for (auto r : rows) {
        cursormode = lastcursormode = (uint8_t)r.mode;
        cursorx = cursory = 30 * 65536;
        Frame(r.d);
        EXPECT_EQ(camera[3], r.pitch) << "mode " << r.mode << " dpad " << r.d;
        EXPECT_EQ(camera[4], r.yaw) << "mode " << r.mode << " dpad " << r.d;
    }
    // A refused move still leans.
    cursormode = lastcursormode = CM_SCAN;
    cursorx = 5000;
    Frame(LEFT);
    EXPECT_EQ(cursorx, 5000);
    EXPECT_EQ(camera[4], -40);
}

//
// The whole game through the replay tool: NEW GAME, two cells up, then R
// through the five modes, 150 frames each. Every mode's target follows the
// cursor, and the smoothed camera settles within the gaps it never closes.
//
TEST(CursorReplay, CameraSettlesInEveryMode)
{
    const int shots[5] = {249, 400, 551, 702, 853};
    std::string args =
        std::string("--frames 864 --script ") + WIREKEEP_TEST_DIR + "/replays/camera-modes.txt";
    for (int m = 0; m < 5; m++)
        args += " --state " + std::to_string(shots[m]) + ":" + TempPath("mode" + std::to_string(m));
    ASSERT_EQ(RunReplay(args), 0);

    // Start cell (28, 44) at its corner, six steps right, twelve up.
    const int32_t x = 28 * 65536 + 6 * 10000, y = 44 * 65536 - 12 * 10000;
    const int32_t target[5][6] = {
        {x, 585536, -200000 - y, -812, 0, 0},
        {x, 385536, -220000 - y, -612, 0, 0},
        {x, 345536, -250000 - y, -512, 0, 0},
        {x - 30000, 485536, 10000 - y, -1024, 0, 200},
        {x - 200000, 285536, -400000 - y, -412, 400, 0},
    };
    for (int m = 0; m < 5; m++) {
        SCOPED_TRACE("mode " + std::to_string(m));
        const std::string json = ReadFile(TempPath("mode" + std::to_string(m)));
        unlink(TempPath("mode" + std::to_string(m)).c_str());
        EXPECT_EQ(JsonNumber(json, "GameMode"), MODE_PLAY);
        EXPECT_EQ(JsonNumber(json, "cursormode"), m);
        EXPECT_EQ(JsonNumber(json, "cursorx"), x);
        EXPECT_EQ(JsonNumber(json, "cursory"), y);
        EXPECT_EQ(JsonNumber(json, "cx"), x >> 16);
        EXPECT_EQ(JsonNumber(json, "cy"), y >> 16);
        if (m > 0) {
            EXPECT_EQ(JsonNumber(json, "cursormodecount"), 149);
            EXPECT_EQ(JsonNumber(json, "lastcursormode"), m);
        }
        const std::vector<long long> cam = JsonValues(json, "camera");
        const std::vector<long long> tcam = JsonValues(json, "tcamera");
        ASSERT_EQ(cam.size(), 6u);
        ASSERT_EQ(tcam.size(), 6u);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(cam[i], target[m][i]) << "camera " << i;
        for (int i = 0; i < 3; i++)
            EXPECT_LE(std::llabs(cam[i] - tcam[i]), 3) << "tcamera " << i;
        for (int i = 3; i < 6; i++) {
            const long long d = ((cam[i] - tcam[i]) % 4096 + 4096 + 2048) % 4096 - 2048;
            EXPECT_LE(std::llabs(d), 7) << "tcamera " << i;
        }
    }
}

} // namespace
