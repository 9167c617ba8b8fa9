// The kept game as the player meets it: offered on the title as CONTINUE,
// gone on with by one press, kept when left for the title or the end screen,
// never lost by one press, and the settings file's options over its own.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/sound.h"
#include "game/game.h"
#include "game/keep.h"
#include "game/keptgame.h"
#include "platform/i_input.h"
#include "platform/i_keep.h"
#include "player/cursor.h"
#include "player/options.h"
#include "port/script.h"
#include "port/settings.h"
#include "testproc.h"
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
        kept = state + "/wirekeep/kept.wks";
        i_settings.game = I_GameOptions();
        i_continuearg.clear();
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
        return WriteKeptGame();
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

    // The game a kept game holds, read into this process and put back.
    template <class F> void Inspect(const std::string &bytes, F look)
    {
        const std::string now = WriteKeptGame();
        std::string why;
        ASSERT_TRUE(ReadKeptGame(bytes, why)) << why;
        look();
        ASSERT_TRUE(ReadKeptGame(now, why)) << why;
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
    const std::string title = WriteKeptGame();
    ASSERT_EQ(KeepStart(true), "");
    EXPECT_EQ(mmkept, 1);
    EXPECT_TRUE(WriteKeptGame() == title) << "looking at the kept game changed the game";
    Pass();
    EXPECT_GT(ThirdRowInk(), 0) << "QUIT GAME moved down under CONTINUE";
    EXPECT_EQ(scrbuf[120 * SCREENWIDTH + 200], 14) << "the highlight on the first row";
    EXPECT_EQ(GameMode, MODE_TITLE);

    // Without the offer (--new, a demo recorded) the file stays as it was.
    KeepFile(ReadFile(kept));
    ASSERT_EQ(KeepStart(false), "");
    EXPECT_EQ(mmkept, 0);
}

// The first releases kept the game as resume.wks: a player's game there
// goes on, under today's name, unless a game is kept under that already.
TEST_F(KeptGameTest, AGameKeptUnderTheOldNamesGoesOnUnderTheNewOnes)
{
    const std::string game = PlayedGame(), folder = state + "/wirekeep/";
    KeepFile(game);
    fs::rename(kept, folder + "resume.wks");
    WriteFile(folder + "resume.prev.wks", "the game before");
    ASSERT_EQ(KeepStart(true), "");
    EXPECT_EQ(mmkept, 1) << "the old file's game is not offered";
    EXPECT_TRUE(ReadFile(kept) == game);
    EXPECT_EQ(ReadFile(folder + "kept.prev.wks"), "the game before");
    EXPECT_FALSE(fs::exists(folder + "resume.wks"));

    WriteFile(folder + "resume.wks", "an older game");
    ASSERT_EQ(KeepStart(true), "");
    EXPECT_TRUE(ReadFile(kept) == game) << "a kept game was replaced by an old file";
    EXPECT_EQ(ReadFile(folder + "resume.wks"), "an older game");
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
        EXPECT_TRUE(WriteKeptGame() == game) << i_buttonnames[b] << ": not the kept game";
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
    EXPECT_TRUE(ReadFile(state + "/wirekeep/kept.prev.wks") == game);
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
        bytes = WriteKeptGame();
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
        ended = WriteKeptGame();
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
    const std::string left = state + "/wirekeep/.kept.wks.k1Lled";
    WriteFile(left, "half a kept game");
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(KeepStart(true), "");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(mmkept, 1);
}

} // namespace

// The kept game across starts of the game itself. Each case is named after
// the harm it once did.
namespace {

namespace fs = std::filesystem;

//
// The kept game: continued paused at the next start, written again on the way
// out, set aside when it cannot be taken, never lost to a failed write.
//
// A kept game of a game in play (bought turrets, mobs on the road), made by
// the replay tool.
const std::string &PlayKeptGame()
{
    static const std::string bytes = [] {
        std::string path = TempPath("kept-play.wks");
        EXPECT_EQ(RunReplay("--frames 150 --script " + std::string(WIREKEEP_TEST_DIR) +
                            "/replays/buy-shot.txt --keep 150:" + path),
                  0);
        return ReadFile(path);
    }();
    return bytes;
}

// A case's folder with the kept game in its state folder, as the game looks for it.
std::string KeptGameDir(const std::string &harm, const std::string &bytes)
{
    std::string dir = CaseDir(harm);
    fs::create_directories(dir + "/state/wirekeep");
    WriteFile(dir + "/state/wirekeep/kept.wks", bytes);
    return dir;
}

std::string GameEnv(const std::string &dir)
{
    return "env XDG_CONFIG_HOME=" + dir + " XDG_STATE_HOME=" + dir + "/state WIREKEEP_DEBUG=1 ";
}

// The game's last report: "ended after N frames: mode M ...".
std::string EndLine(const std::string &err)
{
    size_t at = err.find("wirekeep: ended after ");
    return at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at);
}

TEST(KeptGame, OfferedOnTheTitleAndLeftAsItWasOnEveryStopSignal)
{
    const std::string snap = PlayKeptGame();
    ASSERT_FALSE(snap.empty());
    const struct {
        const char *harm;
        int sig;
    } cases[] = {
        {"SigtermLostTheGame", SIGTERM},
        {"SighupLostTheGame", SIGHUP},
        {"SigintLostTheGame", SIGINT},
    };
    for (const auto &c : cases) {
        std::string dir = KeptGameDir(c.harm, snap);
        Background game(dir, GameEnv(dir) + WIREKEEP_GAME);
        ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
        EXPECT_EQ(game.Stop(c.sig), 0) << c.harm << ": " << game.Err();
        // The title offered it, and ended there, the kept game is the very
        // one it found.
        EXPECT_NE(EndLine(game.Err()).find(": mode 4 "), std::string::npos)
            << c.harm << ": " << game.Err();
        EXPECT_TRUE(ReadFile(dir + "/state/wirekeep/kept.wks") == snap) << c.harm;
        EXPECT_TRUE(Temporaries(dir + "/state/wirekeep").empty()) << c.harm;
    }
}

//
// --continue FILE goes on at once, running. FILE is only read: the game is
// kept in the usual place, and the game kept there before is kept beside.
//
TEST(KeptGame, ResumedAtOnceRunningAndKeptInTheUsualPlace)
{
    const std::string snap = PlayKeptGame();
    std::string dir = KeptGameDir("ResumeStartedPaused", "the game kept before");
    WriteFile(dir + "/game.wks", snap);
    Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --continue game.wks");
    ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
        << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    std::string end = EndLine(game.Err());
    EXPECT_NE(end.find(": mode 5 "), std::string::npos) << game.Err();
    uint32_t frames = 0;
    ASSERT_EQ(sscanf(end.c_str(), "wirekeep: ended after %u frames", &frames), 1) << end;
    EXPECT_GT(frames, 150u) << "it did not run";
    uint32_t keptframe = 0;
    ASSERT_TRUE(KeptGameFrame(ReadFile(dir + "/state/wirekeep/kept.wks"), keptframe));
    EXPECT_EQ(keptframe, frames);
    EXPECT_TRUE(ReadFile(dir + "/game.wks") == snap) << "the file named was written over";
    EXPECT_EQ(ReadFile(dir + "/state/wirekeep/kept.prev.wks"), "the game kept before");
}

//
// A demo recorded from its own kept game: the kept game is the demo's, written
// by the demo alone, and the two play together afterwards.
//
TEST(KeptGame, ADemoRecordedOverItsOwnKeptGameStillPlays)
{
    std::string dir = CaseDir("RecordingOverTheKeptGameBrokeTheDemo");
    WriteFile(dir + "/d.txt.wks", PlayKeptGame());
    for (int take = 0; take < 2; take++) {
        Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --continue d.txt.wks --record d.txt");
        ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
            << game.Err();
        ASSERT_EQ(game.Stop(SIGTERM), 0) << game.Err();
        Ran r = Shell(dir, std::string(WIREKEEP_REPLAY) +
                               " --frames 200 --script d.txt --continue d.txt.wks");
        EXPECT_EQ(r.status, 0) << "take " << take << ": " << r.err;
        Ran played =
            Shell(dir, GameEnv(dir) + WIREKEEP_GAME + " --playback d.txt --continue d.txt.wks");
        EXPECT_EQ(played.status, 0) << "take " << take << ": " << played.err;
    }
    // Resumed alone, the demo's kept game is only read.
    const std::string before = ReadFile(dir + "/d.txt.wks");
    Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --continue d.txt.wks");
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
    ASSERT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    EXPECT_TRUE(ReadFile(dir + "/d.txt.wks") == before);
}

//
// Two games on one state folder: the second says so and keeps its game
// beside the first's, and neither is lost.
//
TEST(KeptGame, TwoGamesOnOneStateFolderKeepTwoGames)
{
    std::string dir = CaseDir("TheLastGameToEndWroteOverTheOther");
    WriteFile(dir + "/game.wks", PlayKeptGame());
    Background first(dir, GameEnv(dir) + WIREKEEP_GAME + " --continue game.wks");
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(first.pid); })) << first.Err();
    ASSERT_TRUE(WaitFor([&] { return first.Err().find("passes in") != std::string::npos; }))
        << first.Err();
    Background second(dir, GameEnv(dir) + WIREKEEP_GAME + " --continue game.wks", ".second");
    ASSERT_TRUE(WaitFor([&] { return second.Err().find("passes in") != std::string::npos; }))
        << second.Err();
    EXPECT_NE(second.Err().find("wirekeep: another game is running and keeping its game in " + dir +
                                "/state/wirekeep/kept.wks; this one keeps its game in " + dir +
                                "/state/wirekeep/kept.2.wks"),
              std::string::npos)
        << second.Err();
    EXPECT_EQ(first.Err().find("another game"), std::string::npos) << first.Err();
    // The first ends last: each file holds its own game.
    EXPECT_EQ(second.Stop(SIGTERM), 0) << second.Err();
    EXPECT_EQ(first.Stop(SIGTERM), 0) << first.Err();
    for (const char *name : {"kept.wks", "kept.2.wks"}) {
        uint32_t frame = 0;
        EXPECT_TRUE(KeptGameFrame(ReadFile(dir + "/state/wirekeep/" + name), frame)) << name;
        EXPECT_GT(frame, 150u) << name;
    }
}

TEST(KeptGame, NoPlaceToKeepAGameIsSaidAtStart)
{
    std::string dir = CaseDir("NoHomeLostTheGameSilently");
    Background game(dir,
                    "env -u HOME -u XDG_STATE_HOME XDG_CONFIG_HOME=" + dir + " " + WIREKEEP_GAME);
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    EXPECT_NE(game.Err().find("wirekeep: no place to keep a game (neither XDG_STATE_HOME nor "
                              "HOME is set)"),
              std::string::npos)
        << game.Err();
}

TEST(KeptGame, ABadFileIsSetAsideWithItsReasonAndTheTitleComes)
{
    std::string truncated = PlayKeptGame().substr(0, 1000);
    std::string flipped = PlayKeptGame();
    flipped[5000] ^= 1;
    const struct {
        const char *harm;
        std::string bytes, why;
    } cases[] = {
        {"ATruncatedFileCrashedTheGame", truncated, "cut short: 1000 bytes of "},
        {"AFlippedBitStartedABrokenGame", flipped, "checksum does not match"},
        {"AnotherFileWasTakenForAGame", "# Recorded by wirekeep\n", "not a Wirekeep kept game"},
        {"AnEmptyFileWasPlayed", "", "empty"},
    };
    for (const auto &c : cases) {
        std::string dir = KeptGameDir(c.harm, c.bytes), kept = dir + "/state/wirekeep/kept.wks";
        Background game(dir, GameEnv(dir) + WIREKEEP_GAME);
        ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
            << c.harm << ": " << game.Err();
        EXPECT_EQ(game.Stop(SIGTERM), 0) << c.harm;
        std::string err = game.Err();
        EXPECT_EQ(err.rfind("wirekeep: " + kept + ": " + c.why, 0), 0u) << c.harm << ": " << err;
        EXPECT_NE(err.find("; starting a new game\n"), std::string::npos) << c.harm << ": " << err;
        // Kept for a look, and the title played instead.
        EXPECT_TRUE(ReadFile(kept + ".bad") == c.bytes) << c.harm;
        EXPECT_FALSE(fs::exists(kept)) << c.harm;
        EXPECT_NE(EndLine(err).find(": mode 4 "), std::string::npos) << c.harm << ": " << err;
    }
}

TEST(KeptGame, NewStartsAtTheTitleAndLeavesTheKeptGame)
{
    std::string dir = KeptGameDir("NewOverwroteTheKeptGame", PlayKeptGame());
    Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --new");
    ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
        << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 0);
    EXPECT_NE(EndLine(game.Err()).find(": mode 4 "), std::string::npos) << game.Err();
    EXPECT_TRUE(ReadFile(dir + "/state/wirekeep/kept.wks") == PlayKeptGame());
}

TEST(KeptGame, AFailedWriteGivesExitStatus1AndLeavesTheOldFile)
{
    std::string dir = KeptGameDir("AFailedKeepExitedWith0", PlayKeptGame());
    // No file may grow past one block: the game cannot be written again.
    Background game(dir, "sh -c 'trap \"\" XFSZ; ulimit -f 1; exec " + GameEnv(dir) +
                             WIREKEEP_GAME + " --continue state/wirekeep/kept.wks'");
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 1) << game.Err();
    EXPECT_NE(game.Err().find("wirekeep: the game was not kept: can't write " + dir +
                              "/state/wirekeep/kept.wks: File too large"),
              std::string::npos)
        << game.Err();
    EXPECT_TRUE(ReadFile(dir + "/state/wirekeep/kept.wks") == PlayKeptGame());
    EXPECT_TRUE(Temporaries(dir + "/state/wirekeep").empty());
}

TEST(KeptGame, ResumeArgumentsThatCannotBeUsedStopTheGame)
{
    std::string dir = CaseDir("ResumeArguments");
    WriteFile(dir + "/bad.wks", "not a kept game");
    const struct {
        const char *args, *err;
    } cases[] = {
        {"--continue missing.wks", "wirekeep: --continue: can't read "},
        {"--continue bad.wks", "not a Wirekeep kept game"},
        {"--new --continue bad.wks", "wirekeep: --new and --continue cannot go together"},
        {"--continue", "wirekeep: --continue needs a value"},
    };
    for (const auto &c : cases) {
        Ran r = Shell(dir, GameEnv(dir) + WIREKEEP_GAME + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
    // A file that cannot be taken stays as it was: it was named, not kept.
    EXPECT_EQ(ReadFile(dir + "/bad.wks"), "not a kept game");
}

//
// A demo of a continued game: its kept game beside it, named by its checksum,
// and played only with that kept game.
//
TEST(KeptGame, ADemoOfAResumedGameGoesOnFromItsKeptGame)
{
    std::string dir = KeptGameDir("ADemoOfAResumedGameCouldNotBePlayed", PlayKeptGame());
    {
        Background game(dir, GameEnv(dir) + WIREKEEP_GAME +
                                 " --continue state/wirekeep/kept.wks --record demo.txt");
        ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
        ASSERT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    }
    EXPECT_TRUE(ReadFile(dir + "/demo.txt.wks") == PlayKeptGame());
    Script demo;
    std::string error;
    ASSERT_TRUE(LoadScript(dir + "/demo.txt", demo, error)) << error;
    ASSERT_TRUE(demo.fromkeptgame);
    const std::string &b = PlayKeptGame();
    uint32_t crc = 0;
    for (int i = 0; i < 4; i++)
        crc |= (uint32_t)(uint8_t)b[b.size() - 4 + i] << (8 * i);
    EXPECT_EQ(demo.keptgamecrc, crc);
    ASSERT_FALSE(demo.steps.empty());
    EXPECT_EQ(demo.steps[0].polls, 150) << "the frames before the kept game";

    // The replay tool: with its kept game, without it, with another one.
    const std::string other = TempPath("kept-other.wks");
    ASSERT_EQ(RunReplay("--frames 140 --script " + std::string(WIREKEEP_TEST_DIR) +
                        "/replays/buy-shot.txt --keep 140:" + other),
              0);
    const struct {
        std::string args;
        int status;
        const char *err;
    } cases[] = {
        {" --continue " + dir + "/demo.txt.wks", 0, ""},
        {"", 2, "the script goes on from a kept game: give the kept game with --continue"},
        {" --continue " + other, 2, " is not the kept game the script goes on from"},
    };
    for (const auto &c : cases) {
        Ran r =
            Shell(dir, std::string(WIREKEEP_REPLAY) + " --frames 151 --script demo.txt" + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
    // The game's own playback asks for the same.
    Ran r = Shell(dir, GameEnv(dir) + WIREKEEP_GAME + " --playback demo.txt");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("goes on from a kept game: give the kept game with --continue"),
              std::string::npos)
        << r.err;
}

} // namespace
