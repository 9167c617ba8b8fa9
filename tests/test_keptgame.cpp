// The kept game as the player meets it: offered on the title as CONTINUE,
// gone on with by one press, kept when left for the title or the end screen,
// never lost by one press, and the settings file's options over its own.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/sound.h"
#include "game/game.h"
#include "game/keep.h"
#include "game/snapshot.h"
#include "platform/i_input.h"
#include "platform/i_resume.h"
#include "player/cursor.h"
#include "player/options.h"
#include "port/settings.h"
#include "testutil.h"
#include "title/title.h"
#include "world/level.h"

namespace {

namespace fs = std::filesystem;

uint8_t (&held)[18] = heldbuttons;

struct KeptGameTest : ::testing::Test {
    std::string state, kept;

    void SetUp() override
    {
        state = TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(state);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        kept = state + "/wirekeep/resume.wks";
        i_settings.game = I_GameOptions();
        i_resumearg.clear();
        FreshGame();
        UseHeldButtons();
        i_nodelay = true;
        GameMode = NextGameMode = MODE_TITLE;
        GameLoopEnabled = 1;
        gamespeed = 2;
        soundon = musicon = screenblend = 1;
        mmitem = menuitem = 0;
        mmkept = mmcontinue = 0;
        cursormode = CM_SCAN;
    }
    void TearDown() override
    {
        I_FinishKeeping();
        i_keepnow = nullptr;
        i_scriptinput = nullptr;
        mmkept = mmcontinue = 0;
        GameMode = NextGameMode = MODE_TITLE;
        i_settings.game = I_GameOptions();
        setenv("XDG_STATE_HOME", (ScratchDir() + "/state").c_str(), 1);
    }

    // One pass of the frame loop as the game runs it: the frame, the poll
    // with these buttons down, and what the kept game does at its end.
    void Pass(std::initializer_list<int> down = {})
    {
        memset(held, 0, sizeof(held));
        for (int b : down)
            held[b] = 1;
        GameTick();
        KeepFrameEnd();
    }
    // A button pressed for one frame and released in the next.
    void Press(int b)
    {
        Pass({b});
        Pass();
    }
    void Wait(int frames)
    {
        for (int i = 0; i < frames; i++)
            Pass();
    }

    // A game of this process played from the title into its first wave
    // (the countdown cut short), as the kept game the tests start with.
    std::string PlayedGame()
    {
        Press(JB_START);
        Press(JB_RIGHT);
        wavedelay = 3;
        Wait(5);
        EXPECT_EQ(GameMode, MODE_PLAY);
        EXPECT_GE(wave, 1);
        return WriteSnapshot();
    }

    // The kept file, as a fresh start of the game finds it.
    void KeepFile(const std::string &bytes)
    {
        fs::create_directories(state + "/wirekeep");
        WriteFile(kept, bytes);
        FreshGame();
        GameMode = NextGameMode = MODE_TITLE;
        gamespeed = 2;
        soundon = musicon = screenblend = 1;
        mmitem = menuitem = 0;
        cursormode = CM_SCAN;
    }

    // The game a snapshot holds, read into this process and put back.
    template <class F> void Inspect(const std::string &bytes, F look)
    {
        const std::string now = WriteSnapshot();
        std::string why;
        ASSERT_TRUE(ReadSnapshot(bytes, why)) << why;
        look();
        ASSERT_TRUE(ReadSnapshot(now, why)) << why;
    }

    // Walks the open options menu down to an item, a press at a time.
    void MenuTo(int item)
    {
        while (menuitem < item)
            Press(JB_DOWN);
    }
};

// White pixels of the menu box on the rows of a third item.
int ThirdRowInk()
{
    int ink = 0;
    for (int y = 152; y < 168; y++)
        for (int x = 161; x < 310; x++)
            ink += scrbuf[y * SCREENWIDTH + x] == 15;
    return ink;
}

TEST_F(KeptGameTest, TheTitleOffersContinueFirstAndChosenOnlyWhenAGameIsKept)
{
    EXPECT_EQ(KeepStart(true), "");
    EXPECT_EQ(mmkept, 0) << "no game kept";
    Pass();
    EXPECT_EQ(ThirdRowInk(), 0) << "the title as it always was: two items";

    KeepFile(PlayedGame());
    const std::string title = WriteSnapshot();
    ASSERT_EQ(KeepStart(true), "");
    EXPECT_EQ(mmkept, 1);
    EXPECT_TRUE(WriteSnapshot() == title) << "looking at the kept game changed the game";
    Pass();
    EXPECT_GT(ThirdRowInk(), 0) << "QUIT GAME moved down under CONTINUE";
    EXPECT_EQ(scrbuf[120 * SCREENWIDTH + 200], 14) << "the highlight on the first row";
    EXPECT_EQ(GameMode, MODE_TITLE);

    // Without the offer (--new, a demo recorded) the file stays as it was.
    KeepFile(ReadFile(kept));
    ASSERT_EQ(KeepStart(false), "");
    EXPECT_EQ(mmkept, 0);
}

TEST_F(KeptGameTest, OnePressOfStartOrAGoesOnRunningWithTheGamesMusic)
{
    const std::string game = PlayedGame();
    for (int b : {JB_START, JB_A}) {
        KeepFile(game);
        ASSERT_EQ(KeepStart(true), "");
        Pass();
        Press(b);
        EXPECT_EQ(GameMode, MODE_PLAY) << i_buttonnames[b];
        EXPECT_EQ(mmkept, 0) << i_buttonnames[b];
        EXPECT_TRUE(WriteSnapshot() == game) << i_buttonnames[b] << ": not the kept game";
        const uint32_t at = count;
        Wait(3);
        EXPECT_EQ(count, at + 3) << i_buttonnames[b] << ": the game is running";
        EXPECT_EQ(cursormode, CM_SCAN) << i_buttonnames[b];
        EXPECT_EQ(musictrack, MUS_GAME1) << i_buttonnames[b];
    }
}

TEST_F(KeptGameTest, ANewGameOverTheKeptOneKeepsTheOldOneBeside)
{
    const std::string game = PlayedGame();
    KeepFile(game);
    ASSERT_EQ(KeepStart(true), "");
    Press(JB_DOWN); // NEW GAME
    Press(JB_A);
    EXPECT_EQ(GameMode, MODE_PLAY);
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(mmkept, 0);
    EXPECT_EQ(mmitem, 0);
    EXPECT_TRUE(ReadFile(state + "/wirekeep/resume.prev.wks") == game);
    EXPECT_FALSE(fs::exists(kept));
    // The new game is kept in its place from its first wave on.
    wavedelay = 2;
    Wait(4);
    I_FinishKeeping();
    EXPECT_TRUE(fs::exists(kept));

    // Up from CONTINUE is QUIT GAME, past NEW GAME: the end screen.
    KeepFile(game);
    ASSERT_EQ(KeepStart(true), "");
    Press(JB_UP);
    Press(JB_A);
    EXPECT_EQ(GameMode, MODE_END);
}

TEST_F(KeptGameTest, QuitToMainMenuKeepsTheGameAndTheTitleOffersItAgain)
{
    KeepFile(PlayedGame());
    ASSERT_EQ(KeepStart(true), "");
    Press(JB_START); // CONTINUE
    const uint8_t track = musictrack, w = wave;
    Press(JB_START); // the options menu
    MenuTo(6);       // Quit to Main Menu
    Press(JB_A);
    ASSERT_EQ(GameMode, MODE_TITLE);
    EXPECT_EQ(musictrack, MUS_TITLE) << "the title's own music on the title";
    EXPECT_EQ(mmkept, 1);
    I_FinishKeeping();
    Inspect(ReadFile(kept), [&] {
        EXPECT_EQ(GameMode, MODE_PLAY);
        EXPECT_EQ(cursormode, CM_SCAN) << "kept with the menu open";
        EXPECT_EQ(menuitem, 0);
        EXPECT_EQ(musictrack, track) << "kept with the title's music";
        EXPECT_EQ(wave, w);
    });
    Wait(10);
    Press(JB_A); // CONTINUE again
    EXPECT_EQ(GameMode, MODE_PLAY);
    EXPECT_EQ(cursormode, CM_SCAN);
    EXPECT_EQ(musictrack, track);
}

TEST_F(KeptGameTest, QuitToOSComesBackInPlayNotInTheMenu)
{
    KeepFile(PlayedGame());
    ASSERT_EQ(KeepStart(true), "");
    Press(JB_START);
    Press(JB_START);
    MenuTo(7); // Quit to OS
    Press(JB_A);
    ASSERT_EQ(GameMode, MODE_END);
    EXPECT_EQ(KeepAtExit(), "");
    Inspect(ReadFile(kept), [] {
        EXPECT_EQ(GameMode, MODE_PLAY);
        EXPECT_EQ(NextGameMode, MODE_PLAY);
        EXPECT_EQ(cursormode, CM_SCAN);
        EXPECT_EQ(menuitem, 0) << "the first confirm would leave again";
    });
}

TEST_F(KeptGameTest, OnlyALostGameIsForgotten)
{
    const std::string game = PlayedGame();
    const struct {
        const char *how;
        uint8_t lives;
    } cases[] = {
        {"the last life lost", 0},
        {"two mobs at the base with one life left", 255},
    };
    for (const auto &c : cases) {
        KeepFile(game);
        ASSERT_EQ(KeepStart(true), "");
        Press(JB_START);
        lives = 1;
        Pass();
        // As the mobs at the base leave it at the end of a frame.
        lives = c.lives;
        NextGameMode = MODE_TITLE;
        Pass();
        ASSERT_EQ(GameMode, MODE_TITLE) << c.how;
        EXPECT_FALSE(fs::exists(kept)) << c.how;
        EXPECT_EQ(mmkept, 0) << c.how;
    }
}

TEST_F(KeptGameTest, TheSettingsFilesOptionsGoOverTheKeptGames)
{
    KeepFile(PlayedGame());
    // The file says SLOW and no music; of blending it says nothing, and
    // the volume was changed in this run before going on.
    i_settings.game.speed = 3;
    i_settings.game.music = 0;
    screenblend = 1;
    Inspect(ReadFile(kept), [] { EXPECT_EQ(gamespeed, 2); });
    std::string bytes = ReadFile(kept);
    Inspect(bytes, [&] {
        screenblend = 0;
        bytes = WriteSnapshot();
    });
    WriteFile(kept, bytes);
    ApplyOptions(i_settings.game);
    ASSERT_EQ(KeepStart(true), "");
    SetVolume(60);
    Pass();
    Press(JB_START);
    ASSERT_EQ(GameMode, MODE_PLAY);
    EXPECT_EQ(gamespeed, 3);
    EXPECT_EQ(musicon, 0);
    EXPECT_EQ(musicpaused, 1);
    EXPECT_EQ(screenblend, 0) << "the kept game's, where the file says nothing";
    EXPECT_EQ(volume, 60);
}

TEST_F(KeptGameTest, ABadOrFinishedGameIsSetAsideAndNotOffered)
{
    const std::string game = PlayedGame();
    std::string ended;
    Inspect(game, [&] {
        GameMode = NextGameMode = MODE_END;
        ended = WriteSnapshot();
    });
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"a game on the end screen", ended},
        {"a cut file", game.substr(0, 500)},
    };
    for (const auto &c : cases) {
        KeepFile(c.bytes);
        ASSERT_EQ(KeepStart(true), "");
        EXPECT_EQ(mmkept, 0) << c.what;
        EXPECT_TRUE(ReadFile(kept + ".bad") == c.bytes) << c.what;
        EXPECT_FALSE(fs::exists(kept)) << c.what;
    }
}

TEST_F(KeptGameTest, AGameThatCannotBeKeptSaysWhy)
{
    // Where the game's folder should be, a file.
    fs::create_directories(state);
    WriteFile(state + "/wirekeep", "");
    ASSERT_EQ(KeepStart(true), "");
    Press(JB_START);
    ASSERT_EQ(GameMode, MODE_PLAY);
    const std::string why = KeepAtExit();
    EXPECT_NE(why.find(state + "/wirekeep"), std::string::npos) << why;
}

TEST_F(KeptGameTest, AWriteKilledHalfWayLeavesNothingAfterTheNextStart)
{
    KeepFile(PlayedGame());
    const std::string left = state + "/wirekeep/.resume.wks.k1Lled";
    WriteFile(left, "half a snapshot");
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(KeepStart(true), "");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(mmkept, 1);
}

} // namespace
