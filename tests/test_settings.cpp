// The desktop's settings file and key bindings: what is read, what is
// warned about, what is written back.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/i_input.h"
#include "platform/i_video.h"
#include "port/settings.h"
#include "port/settings_lines.h"
#include "testproc.h"
#include "testutil.h"

namespace {

// Every test leaves the key table as it found it: the defaults.
struct Settings : ::testing::Test {
    void TearDown() override { I_ResetKeys(); }
};

TEST_F(Settings, GoodLinesAreUsedAndEachBadLineWarnsOnce)
{
    std::string path = TempPath("bad.ini");
    WriteFile(path,
              "# a comment\n"
              "speed = 3\n"
              "sound=0\n"
              "volume = 200\n" // 4: out of range
              "music = 0 ; inline comment\n"
              "colour = red\n"    // 6: unknown
              "just some words\n" // 7: no '='
              "[section]\n"       // 8: no sections
              "blend = 0\n"
              "key_a = f, Space\n"
              "key_b = nosuchkey\n" // 11: unknown key
              "key_x = f12\n"       // 12: the screenshot key
              "scale = 2\n"
              "speed = fast\n"); // 14: not a number; the 3 above stays
    I_Settings s;
    std::vector<std::string> w = I_LoadSettings(path, s);
    const std::vector<std::string> expected = {
        path + ":4: bad value '200' for volume (0 to 127)",
        path + ":6: unknown setting 'colour'",
        path + ":7: not 'name = value'",
        path + ":8: the settings file has no sections",
        path + ":11: no key is called 'nosuchkey'",
        path + ":12: F11, F12 and Pause are the desktop's own keys",
        path + ":14: bad value 'fast' for speed (0 to 3)",
    };
    EXPECT_EQ(w, expected);
    EXPECT_EQ(s.game.speed, 3);
    EXPECT_EQ(s.game.sound, 0);
    EXPECT_EQ(s.game.music, 0);
    EXPECT_EQ(s.game.blend, 0);
    EXPECT_EQ(s.game.volume, -1);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(I_KeyButton(SDLK_f), JB_A);
    EXPECT_EQ(I_KeyButton(SDLK_SPACE), JB_A);
    EXPECT_EQ(I_KeyButton(SDLK_z), -1);   // A's old key is free now
    EXPECT_EQ(I_KeyButton(SDLK_x), JB_B); // B kept its key: its line was bad
    EXPECT_EQ(I_KeyButton(SDLK_s), JB_X);
}

TEST_F(Settings, AMissingFileIsNoFault)
{
    I_Settings s;
    EXPECT_TRUE(I_LoadSettings(TempPath("nosuch/wirekeep.ini"), s).empty());
    EXPECT_EQ(s.game.speed, -1);
    EXPECT_EQ(s.pauseonfocusloss, 1);
}

TEST_F(Settings, WhatIsSavedReadsBackTheSame)
{
    const int keys[] = {SDLK_COMMA, SDLK_SEMICOLON, SDLK_KP8};
    ASSERT_TRUE(I_BindKeys(JB_START, keys, 3));
    I_Settings s;
    s.game = {0, 1, 0, 1, 77};
    s.scale = 4;
    s.fullscreen = 1;
    s.pauseonfocusloss = 0;
    std::string path = TempPath("cfg/wirekeep/wirekeep.ini");
    ASSERT_TRUE(I_SaveSettings(path, s));
    ASSERT_TRUE(I_SaveSettings(path, s)); // over an existing file
    // Nothing is left beside it.
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(TempPath("cfg/wirekeep")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    I_ResetKeys();
    I_Settings r;
    EXPECT_TRUE(I_LoadSettings(path, r).empty()) << ReadFile(path);
    EXPECT_EQ(r.game.speed, 0);
    EXPECT_EQ(r.game.sound, 1);
    EXPECT_EQ(r.game.music, 0);
    EXPECT_EQ(r.game.blend, 1);
    EXPECT_EQ(r.game.volume, 77);
    EXPECT_EQ(r.scale, 4);
    EXPECT_EQ(r.fullscreen, 1);
    EXPECT_EQ(r.pauseonfocusloss, 0);
    for (int k : keys)
        EXPECT_EQ(I_KeyButton(k), JB_START) << I_KeyName(k);
    EXPECT_EQ(I_KeyButton(SDLK_RETURN), -1);
    // Every other button kept its default keys.
    EXPECT_EQ(I_KeyButton(SDLK_UP), JB_UP);
    EXPECT_EQ(I_KeyButton(SDLK_KP_MINUS), JB_VOLDOWN);
}

TEST_F(Settings, RebindingMovesAKeyAndRefusesTheDesktopsOwn)
{
    const int fkey[] = {SDLK_f}, zkey[] = {SDLK_z}, none[] = {0};
    const int f11[] = {SDLK_F11}, pause[] = {SDLK_PAUSE}, outside[] = {SDLK_LAST};
    EXPECT_TRUE(I_BindKeys(JB_L, zkey, 1)); // z leaves A for L
    EXPECT_EQ(I_KeyButton(SDLK_z), JB_L);
    EXPECT_EQ(I_KeyButton(SDLK_q), -1);
    EXPECT_EQ(I_KeyButton(SDLK_SPACE), JB_A);
    EXPECT_TRUE(I_BindKeys(JB_SELECT, fkey, 0)); // no key at all
    EXPECT_EQ(I_KeyButton(SDLK_TAB), -1);
    for (const int *bad : {f11, pause, outside, none})
        EXPECT_FALSE(I_BindKeys(JB_A, bad, 1)) << bad[0];
    EXPECT_FALSE(I_BindKeys(JB_COUNT, fkey, 1));
    EXPECT_EQ(I_KeyButton(SDLK_SPACE), JB_A); // unchanged by the refusals
}

TEST_F(Settings, KeyNamesGoBothWays)
{
    for (int k : {(int)SDLK_UP, (int)SDLK_KP8, (int)SDLK_SPACE, (int)SDLK_COMMA,
                  (int)SDLK_SEMICOLON, (int)SDLK_EQUALS, (int)SDLK_RETURN, (int)SDLK_a})
        EXPECT_EQ(I_KeyFromName(I_KeyName(k)), k) << I_KeyName(k);
    EXPECT_EQ(I_KeyFromName("SPACE"), (int)SDLK_SPACE);
    EXPECT_EQ(I_KeyFromName(""), -1);
    EXPECT_EQ(I_KeyFromName("unknown key"), -1);
}

} // namespace

// The settings file as the game reads and saves it, and the game saving it.
namespace {

namespace fs = std::filesystem;

//
// Settings: read as the game reads them at start, then saved as it saves
// them at the end.
//
struct SettingsFiles : ::testing::Test {
    void TearDown() override { I_ResetKeys(); }

    static std::string Start(const std::string &path, const char *option = nullptr)
    {
        I_ResetKeys();
        i_settings = I_Settings();
        std::string config = path;
        const char *argv[] = {"wirekeep", "--config", config.c_str(), option, nullptr};
        testing::internal::CaptureStderr();
        I_ReadSettings(option ? 4 : 3, const_cast<char **>(argv));
        return testing::internal::GetCapturedStderr();
    }
};

// Options as a game at its default start values would have them.
const I_GameOptions defaults = {2, 1, 1, 1, 100};

TEST_F(SettingsFiles, OnlyWhatChangedIsRewritten)
{
    const struct {
        const char *harm;
        std::string before;
        I_GameOptions start, now;
        std::string after; // "" for: the file untouched (the same inode)
    } cases[] = {
        {"CommentsUnknownKeysAndOrderWereDropped",
         "# mine\nfoo = bar\nspeed = 3 # slow\n\n[x]\nvolume = 100\n",
         {3, 1, 1, 1, 100},
         {1, 1, 1, 1, 100},
         "# mine\nfoo = bar\nspeed = 1 # slow\n\n[x]\nvolume = 100\n"},
        {"EveryExitRewroteTheWholeFile",
         "speed = 3\n; nothing else\n",
         {3, 1, 1, 1, 100},
         {3, 1, 1, 1, 100},
         ""},
        {"ABadValueWasSavedOverWithEverythingElse",
         "volume = loud ; mine\nmusic = 1\n",
         defaults,
         {2, 1, 1, 1, 7},
         "volume = 7 ; mine\nmusic = 1\n"},
        {"ASettingTheFileLackedWasLost",
         "# only a comment\n",
         defaults,
         {2, 0, 1, 1, 100},
         "# only a comment\nsound = 0\n"},
        {"TheLastOfTwoLinesIsTheOneThatCounts",
         "blend = 1\nblend = 1\n",
         defaults,
         {2, 1, 1, 0, 100},
         "blend = 1\nblend = 0\n"},
        {"WindowsLineEndsWereMixed",
         "speed = 2\r\nsound = 1\r\n",
         defaults,
         {2, 0, 1, 1, 100},
         "speed = 2\r\nsound = 0\r\n"},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm), path = dir + "/wirekeep.ini";
        WriteFile(path, c.before);
        struct stat was;
        stat(path.c_str(), &was);
        Start(path);
        EXPECT_TRUE(I_WriteSettings(c.start, c.now)) << c.harm;
        std::string want = c.after.empty() ? c.before : c.after;
        EXPECT_EQ(ReadFile(path), want) << c.harm;
        struct stat now;
        stat(path.c_str(), &now);
        if (c.after.empty()) {
            EXPECT_EQ(now.st_ino, was.st_ino) << c.harm << ": written although nothing changed";
        }
        EXPECT_EQ(Listing(dir), std::vector<std::string>{"wirekeep.ini"}) << c.harm;
    }
}

// Full screen is saved as the player left it with Alt+Enter or F11; the
// command line alone changes nothing in the file.
TEST_F(SettingsFiles, FullScreenIsSavedAsThePlayerLeftIt)
{
    const struct {
        const char *harm;
        std::string before;
        const char *option; // on the command line, or null
        bool switched;      // the player pressed F11 once
        std::string after;  // "" for: the file untouched (the same inode)
    } cases[] = {
        {"F11WasForgotten", "fullscreen = 0 # mine\n", nullptr, true, "fullscreen = 1 # mine\n"},
        {"TheCommandLineWasSaved", "fullscreen = 0\n", "--fullscreen", false, ""},
        {"TheCommandLineWasSavedTheOtherWay", "fullscreen = 1\n", "--window", false, ""},
        {"F11BackFromTheCommandLineWasLost", "fullscreen = 1\n", "--fullscreen", true,
         "fullscreen = 0\n"},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm), path = dir + "/wirekeep.ini";
        WriteFile(path, c.before);
        struct stat was;
        stat(path.c_str(), &was);
        Start(path, c.option);
        if (c.switched)
            i_fullscreen = !i_fullscreen;
        EXPECT_TRUE(I_WriteSettings(defaults, defaults)) << c.harm;
        EXPECT_EQ(ReadFile(path), c.after.empty() ? c.before : c.after) << c.harm;
        struct stat now;
        stat(path.c_str(), &now);
        if (c.after.empty()) {
            EXPECT_EQ(now.st_ino, was.st_ino) << c.harm << ": written although nothing changed";
        }
    }
}

TEST_F(SettingsFiles, TheFileItselfIsKept)
{
    const struct {
        const char *harm;
        std::function<void(const std::string &dir)> make; // makes dir/wirekeep.ini
        std::string check;                                // the file that must change
        mode_t mode;
    } cases[] = {
        {"ASymlinkBecameARegularFile",
         [](const std::string &dir) {
             WriteFile(dir + "/real.ini", "speed = 3\n");
             fs::create_symlink("real.ini", dir + "/wirekeep.ini");
         },
         "real.ini", 0644},
        {"Mode0600Became0644",
         [](const std::string &dir) {
             WriteFile(dir + "/wirekeep.ini", "speed = 3\n");
             chmod((dir + "/wirekeep.ini").c_str(), 0600);
         },
         "wirekeep.ini", 0600},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm);
        c.make(dir);
        std::string path = dir + "/wirekeep.ini";
        bool link = fs::is_symlink(path);
        chmod((dir + "/" + c.check).c_str(), c.mode);
        Start(path);
        ASSERT_TRUE(I_WriteSettings({3, 1, 1, 1, 100}, {0, 1, 1, 1, 100})) << c.harm;
        EXPECT_EQ(ReadFile(dir + "/" + c.check), "speed = 0\n") << c.harm;
        EXPECT_EQ(fs::is_symlink(path), link) << c.harm;
        struct stat st;
        stat((dir + "/" + c.check).c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.harm;
        EXPECT_TRUE(Temporaries(dir).empty()) << c.harm;
    }
}

TEST_F(SettingsFiles, ASecondGameWritingTheFileIsToldAndBothKeepTheirChanges)
{
    std::string dir = CaseDir("LastWriterWonSilently"), path = dir + "/wirekeep.ini";
    WriteFile(path, "speed = 2\nvolume = 100\n");
    Start(path);
    // The other game ends first and turns the music off.
    WriteFile(path, "speed = 2\nvolume = 100\nmusic = 0\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(I_WriteSettings(defaults, {2, 1, 1, 1, 50}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(path), "speed = 2\nvolume = 50\nmusic = 0\n");
    EXPECT_NE(err.find(path + " was changed by someone else"), std::string::npos) << err;
    EXPECT_NE(err.find(": volume\n"), std::string::npos) << err;
}

TEST_F(SettingsFiles, AFailedSaveIsNamedAndLeavesTheOldFile)
{
    std::string dir = CaseDir("FailedSaveWasSilentWithStatus0"), path = dir + "/wirekeep.ini";
    std::string old = "# mine\nspeed = 3\n" + std::string(200, '#') + "\n";
    WriteFile(path, old);
    Start(path);
    // The disk is full: no new file can grow past 16 bytes.
    std::string r = OnAFullDisk(16, [] {
        bool ok = I_WriteSettings({3, 1, 1, 1, 100}, {1, 1, 1, 1, 100});
        return std::string(ok ? "|saved" : "|failed");
    });
    EXPECT_EQ(r.substr(r.find('|')), "|failed");
    EXPECT_NE(r.find("the settings were not saved: can't write " + path + ": File too large"),
              std::string::npos)
        << r;
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(Temporaries(dir).empty());
}

TEST_F(SettingsFiles, WhatIsReadAndWhatIsSaid)
{
    std::string dir = CaseDir("reading");
    std::string junk;
    for (int i = 0; i < 60000; i++) // just under the 1 MB the file may hold
        junk += "\x1b[31mjunk line\n";
    const struct {
        const char *harm;
        std::string text;
        std::vector<std::string> warnings; // each a part of one warning, in order
        int volume;                        // as read; -1 for none
    } cases[] = {
        {"HashCommentAfterAValueWasRejected", "volume = 100 # loud\n", {}, 100},
        {"SemicolonCommentAfterAValue", "volume = 99; loud\n", {}, 99},
        {"FiveMillionWarningsForAFileOfJunk",
         junk,
         {":1: not 'name = value'", ":20: not 'name = value'", ": 59980 more warnings not shown"},
         -1},
        {"EscapeSequencesReachedTheTerminal", "vol\x1b]0;owned\x07ume = 1\n", {"vol\\x1b]0"}, -1},
        {"AStolenKeyWasSilent",
         "key_up = w\nvolume = 3\n",
         {":1: key 'w' now drives UP instead of R, which has no key left"},
         3},
        {"AByteOrderMarkSpoiledTheFirstLine", "\xef\xbb\xbfvolume = 5\n", {}, 5},
        {"AWindowsLineEndWasReadIntoTheValue", "volume = 6\r\n", {}, 6},
        {"AColonWasNotTakenForAnEquals", "volume: 8\n", {}, 8},
        {"ALineWithoutANameWasTaken", "= 9\nvolume = 10\n", {":1: unknown setting ''"}, 10},
        {"EighteenButtonsOnOneKeyLeftSeventeenSilentlyUnbound",
         "key_l = z\nkey_r = z\n",
         {":1: key 'z' now drives L instead of A", ":2: key 'z' now drives R instead of L"},
         -1},
    };
    for (const auto &c : cases) {
        std::string path = dir + "/" + c.harm + ".ini";
        WriteFile(path, c.text);
        I_ResetKeys();
        I_Settings s;
        std::vector<std::string> w = I_LoadSettings(path, s);
        size_t n = c.warnings.size();
        if (std::string(c.harm) == "FiveMillionWarningsForAFileOfJunk") {
            EXPECT_EQ(w.size(), 21u) << c.harm;
            if (w.size() == 21u) {
                EXPECT_NE(w[0].find(c.warnings[0]), std::string::npos) << w[0];
                EXPECT_NE(w[19].find(c.warnings[1]), std::string::npos) << w[19];
                EXPECT_NE(w[20].find(c.warnings[2]), std::string::npos) << w[20];
            }
        } else {
            ASSERT_EQ(w.size(), n) << c.harm << ": " << (w.empty() ? "" : w[0]);
            for (size_t i = 0; i < n; i++)
                EXPECT_NE(w[i].find(c.warnings[i]), std::string::npos) << c.harm << ": " << w[i];
        }
        for (const std::string &line : w)
            for (unsigned char ch : line)
                EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.harm << ": a raw byte in " << line;
        EXPECT_EQ(s.game.volume, c.volume) << c.harm;
    }
}

TEST_F(SettingsFiles, AnOddFileIsRefusedWithItsReason)
{
    std::string dir = CaseDir("odd");
    mkfifo((dir + "/fifo.ini").c_str(), 0644);
    fs::create_directories(dir + "/folder.ini");
    WriteFile(dir + "/big.ini", "");
    fs::resize_file(dir + "/big.ini", I_MAXSETTINGSBYTES + 1);
    const struct {
        const char *harm, *name, *why;
    } cases[] = {
        {"AFifoHungTheGame", "fifo.ini", "is not a regular file (a pipe)"},
        {"AFolderWasReadAsEmpty", "folder.ini", "is not a regular file (a folder)"},
        {"AFiftyMegabyteFileTookMinutes", "big.ini", "is larger than 1 MB"},
    };
    for (const auto &c : cases) {
        I_Settings s;
        std::string refused;
        std::vector<std::string> w = I_LoadSettings(dir + "/" + c.name, s, &refused);
        ASSERT_EQ(w.size(), 1u) << c.harm;
        EXPECT_NE(w[0].find(c.why), std::string::npos) << c.harm << ": " << w[0];
        EXPECT_EQ(refused.empty(), false) << c.harm;
        // --config naming it stops the game before anything starts.
        Ran r = Shell(dir, std::string(WIREKEEP_GAME) + " --config " + c.name);
        EXPECT_EQ(r.status, 2) << c.harm;
        EXPECT_NE(r.err.find(std::string("wirekeep: --config: ") + dir + "/" + c.name),
                  std::string::npos)
            << c.harm << ": " << r.err;
        // The usual file being one of these: a warning, the defaults, and
        // the file left alone when the game ends.
        std::string home = dir + "/home-" + c.name;
        fs::create_directories(home + "/wirekeep");
        fs::rename(dir + "/" + c.name, home + "/wirekeep/wirekeep.ini");
        Background game(dir, "env XDG_CONFIG_HOME=" + home + " " + WIREKEEP_GAME);
        ASSERT_TRUE(WaitFor([&] {
            return game.Err().find("using the defaults") != std::string::npos;
        })) << c.harm
            << ": " << game.Err();
        EXPECT_EQ(game.Stop(SIGTERM), 0) << c.harm << ": " << game.Err();
        EXPECT_EQ(Listing(home + "/wirekeep"), std::vector<std::string>{"wirekeep.ini"});
    }
}

//
// Every setting at its longest is read back as it was written: a button
// with sixteen of the longest-named keys makes a line past inih's usual
// 200 characters, which it used to split.
//
TEST_F(SettingsFiles, EverySettingAtItsLongestReadsBack)
{
    std::vector<int> keys;
    for (int k = SDLK_FIRST + 1; k < SDLK_LAST; k++)
        if (I_KeyFromName(I_KeyName(k)) == k && k != SDLK_F11 && k != SDLK_F12 && k != SDLK_PAUSE)
            keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(),
                     [](int a, int b) { return strlen(I_KeyName(a)) > strlen(I_KeyName(b)); });
    ASSERT_GE(keys.size(), 16u);
    keys.resize(16);
    std::string dir = CaseDir("ALongBindingWasSplitAndSavedAway");
    size_t longest = 0;
    for (int b = 0; b < JB_COUNT; b++) {
        I_ResetKeys();
        ASSERT_TRUE(I_BindKeys(b, keys.data(), 16));
        I_Settings s;
        s.game = {3, 1, 1, 1, 127};
        s.scale = 1000;
        s.fullscreen = 1;
        s.pauseonfocusloss = 1;
        std::string path = dir + "/" + std::to_string(b) + ".ini";
        ASSERT_TRUE(I_SaveSettings(path, s));
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);)
            longest = std::max(longest, line.size());
        I_ResetKeys();
        I_Settings r;
        EXPECT_TRUE(I_LoadSettings(path, r).empty()) << ReadFile(path);
        EXPECT_EQ(r.game.volume, 127);
        EXPECT_EQ(r.scale, 1000);
        int got[32];
        ASSERT_EQ(I_ButtonKeys(b, got, 32), 16) << b;
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(got[i], keys[i]) << b;
    }
    // inih's own buffer takes lines of 197 characters.
    EXPECT_GT(longest, 197u);
    // The three keys whose names would end a list or start a comment.
    I_ResetKeys();
    const int odd[] = {SDLK_HASH, SDLK_COMMA, SDLK_SEMICOLON};
    ASSERT_TRUE(I_BindKeys(JB_A, odd, 3));
    std::string path = dir + "/odd.ini";
    ASSERT_TRUE(I_SaveSettings(path, I_Settings()));
    I_ResetKeys();
    I_Settings r;
    EXPECT_TRUE(I_LoadSettings(path, r).empty());
    for (int k : odd)
        EXPECT_EQ(I_KeyButton(k), JB_A) << I_KeyName(k);
}

//
// The game itself: where the file goes and when it is saved.
//
TEST(SettingsGame, SavedWhereItWasNamedAndOnEveryStopSignal)
{
    const struct {
        const char *harm;
        std::string env, args; // the game's environment and arguments, run in the case's folder
        int sig;
        std::string file; // where the settings must be, in the case's folder
    } cases[] = {
        {"ARelativeConfigWasWrittenIntoTheSoundFolder", "", "--config my.ini", SIGTERM, "my.ini"},
        {"NoHomeWroteIntoTheSoundFolder", "env -u HOME -u XDG_CONFIG_HOME", "", SIGTERM,
         "wirekeep/wirekeep.ini"},
        {"SighupLostTheSettings", "", "--config sub/hup.ini", SIGHUP, "sub/hup.ini"},
        {"SigintLostTheSettings", "", "--config int.ini", SIGINT, "int.ini"},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm);
        Background game(dir, c.env + " WIREKEEP_DEBUG=1 " + WIREKEEP_GAME + " " + c.args);
        // Once it reports its frames, it runs (and has moved to its sounds).
        ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
            << c.harm << ": " << game.Err();
        EXPECT_EQ(game.Stop(c.sig), 0) << c.harm << ": " << game.Err();
        std::string text = ReadFile(dir + "/" + c.file);
        EXPECT_NE(text.find("\nspeed = 2\n"), std::string::npos) << c.harm << ": " << text;
        EXPECT_TRUE(Temporaries(dir).empty()) << c.harm;
    }
}

TEST(SettingsGame, AFailedSaveGivesExitStatus1AndTheReason)
{
    std::string dir = CaseDir("AFailedSaveExitedWith0");
    // No file may grow past one block: the new settings file cannot be
    // written, though the message about it still fits standard error.
    Background game(dir, std::string("sh -c 'trap \"\" XFSZ; ulimit -f 1; exec ") + WIREKEEP_GAME +
                             " --config new.ini'");
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 1) << game.Err();
    EXPECT_NE(game.Err().find("the settings were not saved: can't write " + dir +
                              "/new.ini: File too large"),
              std::string::npos)
        << game.Err();
    EXPECT_EQ(Listing(dir), std::vector<std::string>{});
}

// The game's start removes what a save killed half way left beside its
// settings file.
TEST(SettingsGame, AKilledSavesTemporaryFileGoesAtTheNextStart)
{
    const std::string dir = CaseDir("KilledSaveLeftItsTemporary");
    fs::create_directories(dir + "/wirekeep");
    WriteFile(dir + "/wirekeep/wirekeep.ini", "speed = 1\n");
    WriteFile(dir + "/wirekeep/.wirekeep.ini.Zz9Zz9", "speed = ");
    SetOld(dir + "/wirekeep/.wirekeep.ini.Zz9Zz9");
    Background game(dir, "env XDG_CONFIG_HOME=" + dir + " WIREKEEP_DEBUG=1 " + WIREKEEP_GAME);
    ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
        << game.Err();
    EXPECT_EQ(Listing(dir + "/wirekeep"), std::vector<std::string>{"wirekeep.ini"});
    EXPECT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    EXPECT_EQ(ReadFile(dir + "/wirekeep/wirekeep.ini"), "speed = 1\n");
}

} // namespace

// The table of settings: every row read, refused out of its range, written,
// edited and listed in --help and the man page, by its row alone.
namespace {

// A setting's heading and help as --help or the man page shows them.
struct Listed {
    std::string heading, text;
};

// --help's settings part: each heading indented two, its help lines six.
std::vector<Listed> HelpSettings(const std::string &help)
{
    std::vector<Listed> listed;
    size_t at = help.find("\nSettings,");
    if (at == std::string::npos)
        return listed;
    std::istringstream in(help.substr(at + 1));
    for (std::string line; std::getline(in, line) && !line.empty();) {
        if (line.rfind("      ", 0) == 0 && !listed.empty())
            listed.back().text += (listed.back().text.empty() ? "" : " ") + line.substr(6);
        else if (line.rfind("  ", 0) == 0)
            listed.push_back({line.substr(2), ""});
    }
    return listed;
}

// An option's help in --help: after the option on its line, or on the
// lines below indented twenty.
std::string HelpOption(const std::string &help, const std::string &option)
{
    size_t at = help.find("\n  " + option + " ");
    if (at == std::string::npos)
        at = help.find("\n  " + option + "\n");
    if (at == std::string::npos)
        return "(not listed)";
    std::istringstream in(help.substr(at + 3 + option.size()));
    std::string text, line;
    std::getline(in, line);
    text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    while (std::getline(in, line) && line.rfind(std::string(20, ' '), 0) == 0)
        text += (text.empty() ? "" : " ") + line.substr(20);
    return text;
}

// troff's text as read: font changes gone, escapes undone.
std::string Roman(std::string s)
{
    for (const char *f : {"\\fB", "\\fR", "\\fI"})
        for (size_t at; (at = s.find(f)) != std::string::npos;)
            s.erase(at, 3);
    for (size_t at = 0; (at = s.find('\\', at)) != std::string::npos; at++)
        s.replace(at, 2, s[at + 1] == 'e' ? "\\" : s.substr(at + 1, 1));
    return s;
}

// The entries (.TP, a heading line, text lines) of a man page's section.
std::vector<Listed> ManEntries(const std::string &page, const std::string &section)
{
    std::vector<Listed> listed;
    std::istringstream in(page);
    bool inside = false, heading = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inside = line == ".SH " + section;
        } else if (!inside) {
        } else if (line == ".TP") {
            heading = true;
        } else if (heading) {
            listed.push_back({Roman(line), ""});
            heading = false;
        } else if (!listed.empty() && line[0] != '.') {
            listed.back().text += (listed.back().text.empty() ? "" : " ") + Roman(line);
        }
    }
    return listed;
}

std::string Sentence(std::string s)
{
    s[0] = static_cast<char>(toupper(static_cast<unsigned char>(s[0])));
    return s + ".";
}

TEST(SettingsTable, HelpAndTheManPageListEverySettingAsTheTableHasIt)
{
    std::string help = Shell(CaseDir("help"), std::string(WIREKEEP_GAME) + " --help").out;
    std::string page = ReadFile(WIREKEEP_MAN_PAGE);
    std::vector<Listed> inhelp = HelpSettings(help), inman = ManEntries(page, "SETTINGS");
    const size_t rows = std::size(i_settingtable);
    ASSERT_EQ(inhelp.size(), rows) << help;
    ASSERT_EQ(inman.size(), rows) << page;
    std::vector<Listed> manoptions = ManEntries(page, "OPTIONS");
    for (size_t i = 0; i < rows; i++) {
        const I_Setting &d = i_settingtable[i];
        std::string name = d.type == I_KEYS ? std::string(d.name) + "BUTTON" : d.name;
        std::string def = I_SettingDefault(d);
        std::string heading =
            name + " = " + I_SettingValues(d) + (def.empty() ? "" : " (default " + def + ")");
        EXPECT_EQ(inhelp[i].heading, heading);
        EXPECT_EQ(inhelp[i].text, d.help);
        EXPECT_EQ(inman[i].heading, heading);
        EXPECT_EQ(inman[i].text, Sentence(d.help));
        if (!*d.option)
            continue;
        EXPECT_EQ(HelpOption(help, d.option), d.optionhelp) << d.option;
        auto it = std::find_if(manoptions.begin(), manoptions.end(),
                               [&](const Listed &l) { return l.heading == d.option; });
        ASSERT_NE(it, manoptions.end()) << d.option << " is not in the man page";
        EXPECT_EQ(it->text, Sentence(d.optionhelp)) << d.option;
    }
}

// The generated man page is the written one with the lists put in, and
// nothing of it lost.
TEST(SettingsTable, TheManPagesOwnTextIsKept)
{
    std::string in = ReadFile(std::string(WIREKEEP_TEST_DIR) + "/../data/wirekeep.6.in");
    std::string page = ReadFile(WIREKEEP_MAN_PAGE);
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = in.find('@', from)) != std::string::npos;) {
        parts.push_back(in.substr(from, at - from));
        from = in.find('@', at + 1) + 1;
        ASSERT_NE(from, 0u) << "an unclosed marker";
    }
    parts.push_back(in.substr(from));
    ASSERT_EQ(parts.size(), 3u) << "the two lists' markers";
    size_t at = 0;
    for (const std::string &part : parts) {
        at = page.find(part, at);
        ASSERT_NE(at, std::string::npos) << "lost from the man page:\n" << part;
        at += part.size();
    }
    EXPECT_EQ(at, page.size());
    EXPECT_EQ(page.find('@'), std::string::npos);
}

// A value of the setting's range that is not its default.
int Other(const I_Setting &d)
{
    return d.def == d.hi ? d.lo : d.hi;
}

TEST(SettingsTable, EverySettingIsReadRefusedOutOfItsRangeEditedAndWritten)
{
    I_Settings all;
    for (const I_Setting &d : i_settingtable) {
        if (d.type == I_KEYS) // the keys have tests of their own
            continue;
        SCOPED_TRACE(d.name);
        const std::string name = d.name, v = std::to_string(Other(d));
        I_Settings s;
        EXPECT_EQ(I_ParseSettings("t.ini", "# " + name + "\n" + name + " = " + v + "\n", s),
                  std::vector<std::string>{});
        EXPECT_EQ(std::to_string(I_SettingValue(d, s)), v);
        for (int bad : {d.lo - 1, d.hi + 1}) {
            I_Settings r;
            int before = I_SettingValue(d, r);
            std::string b = std::to_string(bad);
            EXPECT_EQ(I_ParseSettings("t.ini", name + " = " + b + "\n", r),
                      std::vector<std::string>{"t.ini:1: bad value '" + b + "' for " + name + " (" +
                                               std::to_string(d.lo) + " to " +
                                               std::to_string(d.hi) + ")"});
            EXPECT_EQ(I_SettingValue(d, r), before);
        }
        // Changed, it alone is rewritten, in its place, with its comment.
        I_SettingChanges changes = I_ChangedSettings(I_Settings(), s);
        EXPECT_EQ(changes, (I_SettingChanges{{name, v}}));
        std::string text =
            "# mine\r\n" + name + " = " + std::to_string(d.def) + " ; was\nfoo = 1\n";
        EXPECT_EQ(I_EditSettings(text, changes),
                  "# mine\r\n" + name + " = " + v + " ; was\nfoo = 1\n");
        I_SettingValue(d, all) = Other(d);
    }
    // Every setting away from its default, written whole, reads back.
    std::string path = TempPath("table/wirekeep.ini");
    ASSERT_TRUE(I_SaveSettings(path, all));
    I_Settings back;
    EXPECT_EQ(I_LoadSettings(path, back), std::vector<std::string>{}) << ReadFile(path);
    for (const I_Setting &d : i_settingtable) {
        if (d.type != I_KEYS) {
            EXPECT_EQ(I_SettingValue(d, back), Other(d)) << d.name << "\n" << ReadFile(path);
        }
    }
    I_ResetKeys();
}

//
// The first file a game writes holds every setting, at the table's default:
// the game's own start values are the defaults the table gives, --help and
// the man page show.
//
TEST(SettingsGame, TheFirstFileHoldsEverySettingAtItsDefault)
{
    std::string dir = CaseDir("ADefaultWasListedWrong");
    Background game(dir, "env XDG_CONFIG_HOME=" + dir + " WIREKEEP_DEBUG=1 " + WIREKEEP_GAME);
    ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
        << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    std::string text = ReadFile(dir + "/wirekeep/wirekeep.ini");
    I_Settings s;
    EXPECT_EQ(I_ParseSettings("t.ini", text, s), std::vector<std::string>{}) << text;
    for (const I_Setting &d : i_settingtable) {
        if (d.type == I_KEYS) {
            EXPECT_EQ(Count(text, std::string("\n") + d.name), JB_COUNT) << text;
            continue;
        }
        EXPECT_NE(text.find("\n" + std::string(d.name) + " = " + std::to_string(d.def) + "\n"),
                  std::string::npos)
            << d.name << "\n"
            << text;
    }
    I_ResetKeys();
}

} // namespace
