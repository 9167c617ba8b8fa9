// The desktop's own files kept whole: settings, demos, scripts played back,
// screenshots, window sizes, stop signals and sound files. Each case is
// named after the harm it once did.

#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "game/snapshot.h"
#include "platform/i_file.h"
#include "platform/i_fit.h"
#include "platform/i_input.h"
#include "platform/i_video.h"
#include "port/script.h"
#include "port/settings.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each case.
std::string CaseDir(const std::string &name)
{
    std::string dir = TempPath("files/" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> Listing(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names in dir that look like a writer's temporary files.
std::vector<std::string> Temporaries(const std::string &dir)
{
    std::vector<std::string> left;
    for (const std::string &n : Listing(dir))
        if (n[0] == '.' || n.find(".tmp") != std::string::npos)
            left.push_back(n);
    return left;
}

//
// Runs fn in a child process whose files may grow to at most limit bytes (a
// disk that fills up), and hands back the string it returned.
//
std::string OnAFullDisk(rlim_t limit, const std::function<std::string()> &fn)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], 2); // what it says goes the same way
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        std::string r = fn();
        ssize_t n = write(pipefd[1], r.data(), r.size());
        _exit(n == (ssize_t)r.size() ? 0 : 1);
    }
    close(pipefd[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof(buf))) > 0;)
        out.append(buf, n);
    close(pipefd[0]);
    int status;
    waitpid(pid, &status, 0);
    return out;
}

struct Ran {
    int status; // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

int StatusOf(int rc)
{
    if (WIFSIGNALED(rc))
        return 128 + WTERMSIG(rc);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs a shell command in dir on SDL's dummy drivers.
Ran Shell(const std::string &dir, const std::string &cmd)
{
    std::string out = dir + ".out", err = dir + ".err";
    std::string line = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd +
                       " > " + out + " 2> " + err;
    int rc = std::system(line.c_str());
    Ran r = {StatusOf(rc), ReadFile(out), ReadFile(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

// A program started in the background, its standard error in a file.
struct Background {
    pid_t pid = -1;
    std::string errpath;

    Background(const std::string &dir, const std::string &cmd, const std::string &name = "")
    {
        errpath = dir + name + ".err";
        pid = fork();
        if (pid == 0) {
            std::string line = "cd '" + dir +
                               "' && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd +
                               " > /dev/null 2> " + errpath;
            execl("/bin/sh", "sh", "-c", line.c_str(), (char *)nullptr);
            _exit(127);
        }
    }
    // A case that failed before stopping it leaves nothing running.
    ~Background()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Sends sig and waits for the end: the status as Ran's, or -1 if it
    // did not end within a minute (it is then killed).
    int Stop(int sig)
    {
        kill(pid, sig);
        int rc = 0;
        for (int i = 0; i < 1200; i++) {
            if (waitpid(pid, &rc, WNOHANG) == pid) {
                pid = -1;
                return StatusOf(rc);
            }
            usleep(50000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &rc, 0);
        pid = -1;
        return -1;
    }
    std::string Err() { return ReadFile(errpath); }
};

// Waits (up to a minute) until what() holds.
bool WaitFor(const std::function<bool()> &what)
{
    for (int i = 0; i < 1200; i++) {
        if (what())
            return true;
        usleep(50000);
    }
    return false;
}

int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

//
// Settings: read as the game reads them at start, then saved as it saves
// them at the end.
//
struct SettingsFiles : ::testing::Test {
    void TearDown() override { I_ResetKeys(); }

    static std::string Start(const std::string &path)
    {
        I_ResetKeys();
        i_settings = I_Settings();
        std::string config = path;
        const char *argv[] = {"wirekeep", "--config", config.c_str(), nullptr};
        testing::internal::CaptureStderr();
        I_ReadSettings(3, const_cast<char **>(argv));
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

// Whether the process has its stop signal handler in place.
bool CatchesSigterm(pid_t pid)
{
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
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

//
// Demos: the old one survives until the new one is whole.
//
bool HasPollLine(const std::string &path)
{
    Script s;
    std::string error;
    return LoadScript(path, s, error) && !s.steps.empty();
}

std::string TheTemporary(const std::string &dir, const std::string &base)
{
    for (const std::string &n : Listing(dir))
        if (n.rfind("." + base + ".", 0) == 0)
            return dir + "/" + n;
    return "";
}

TEST(Record, TheOldDemoSurvivesUntilTheNewOneIsWhole)
{
    const std::string old = "# an old demo\n5 A\n";
    const struct {
        const char *harm;
        int sig;
        bool replaced; // the target is the new demo at the end
    } cases[] = {
        {"SigkillLeftAZeroByteDemo", SIGKILL, false},
        {"SigtermLostTheDemo", SIGTERM, true},
        {"SighupLostTheDemo", SIGHUP, true},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm), path = dir + "/demo.txt";
        WriteFile(path, old);
        Background game(dir, std::string("env XDG_CONFIG_HOME=") + dir + " " + WIREKEEP_GAME +
                                 " --record demo.txt");
        // Whole lines reach the temporary file while the game runs.
        std::string temp;
        ASSERT_TRUE(WaitFor([&] {
            temp = TheTemporary(dir, "demo.txt");
            return !temp.empty() && HasPollLine(temp);
        })) << c.harm;
        EXPECT_EQ(ReadFile(path), old) << c.harm;
        game.Stop(c.sig);
        if (c.replaced) {
            EXPECT_TRUE(HasPollLine(path)) << c.harm;
            EXPECT_EQ(ReadFile(path).rfind("# Recorded by wirekeep", 0), 0u) << c.harm;
            EXPECT_TRUE(Temporaries(dir).empty()) << c.harm;
        } else {
            // Killed: the old demo as it was, and the temporary file a
            // valid script up to its last whole line.
            EXPECT_EQ(ReadFile(path), old) << c.harm;
            EXPECT_TRUE(HasPollLine(temp)) << c.harm;
        }
    }
}

TEST(Record, ABadTargetStopsTheGameBeforeItsWindow)
{
    std::string dir = CaseDir("record-bad");
    mkfifo((dir + "/fifo").c_str(), 0644);
    fs::create_directories(dir + "/folder");
    const struct {
        const char *harm, *target;
        std::string message; // "@" stands for the case's folder
    } cases[] = {
        {"DevFullWasReportedOnlyAtExitWithStatus0", "/dev/full",
         "wirekeep: --record: can't write /dev/full: No space left on device"},
        {"AFifoHungTheGame", "fifo", "fifo is a pipe that nobody reads"},
        {"AFolderWasOnlyFoundAtExit", "folder", "folder is a folder"},
        {"AMissingFolderWasOnlyFoundAtExit", "no/such/demo.txt",
         "can't write in the folder @/no/such: No such file or directory"},
    };
    for (const auto &c : cases) {
        std::string want = c.message;
        if (size_t at = want.find('@'); at != std::string::npos)
            want.replace(at, 1, dir);
        Ran r = Shell(dir, std::string("XDG_CONFIG_HOME=") + dir + " " + WIREKEEP_GAME +
                               " --record " + c.target);
        EXPECT_EQ(r.status, 2) << c.harm;
        EXPECT_NE(r.err.find(want), std::string::npos) << c.harm << ": " << r.err;
        // The window never opened: the game never got as far as its settings.
        EXPECT_FALSE(fs::exists(dir + "/wirekeep")) << c.harm;
    }
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"fifo", "folder"}));
}

TEST(Record, AStreamOnAFullDiskKeepsTheOldFile)
{
    std::string dir = CaseDir("ADiskFullCutTheDemoMidLine"), path = dir + "/demo.txt";
    WriteFile(path, "# old\n");
    std::string r = OnAFullDisk(64, [&] {
        I_Stream s;
        std::string why = I_OpenStream(path, s);
        if (!why.empty())
            return "open: " + why;
        bool first = I_StreamWrite(s, "# a first line that fits\n");
        bool second = I_StreamWrite(s, std::string(100, 'x') + "\n");
        return std::string(first ? "1" : "0") + (second ? "1" : "0") + "|" + I_CloseStream(s);
    });
    EXPECT_EQ(r, "10|can't write " + path + ": File too large");
    EXPECT_EQ(ReadFile(path), "# old\n");
    EXPECT_TRUE(Temporaries(dir).empty());
}

//
// Scripts played back share the replay tool's loader and its limits.
//
TEST(Playback, OnlyRegularFilesOfAtMost16MB)
{
    std::string dir = CaseDir("playback");
    mkfifo((dir + "/fifo").c_str(), 0644);
    WriteFile(dir + "/huge.txt", "");
    fs::resize_file(dir + "/huge.txt", MAXSCRIPTBYTES + 1);
    WriteFile(dir + "/limit.txt", "# " + std::string(MAXSCRIPTBYTES - 7, '.') + "\n5 A\n");
    const struct {
        const char *harm;
        std::string path, error; // "" for a good script
    } cases[] = {
        {"DevZeroWasReadWithoutLimitUntilBadAlloc", "/dev/zero",
         "script /dev/zero is not a regular file"},
        {"A75MegabyteScriptTook500MB", dir + "/huge.txt", "is larger than 16 MB"},
        {"AFifoHungTheGame", dir + "/fifo", "is not a regular file (a pipe)"},
        {"AFolderWasPlayedAsNothingWithStatus0", dir, "is not a regular file (a folder)"},
        {"AMissingFileWasNotNamed", dir + "/none", "can't read script " + dir + "/none: No such"},
        {"ExactlyTheLimitIsStillAScript", dir + "/limit.txt", ""},
    };
    for (const auto &c : cases) {
        Script s;
        std::string error;
        bool ok = LoadScript(c.path, s, error);
        EXPECT_EQ(ok, c.error.empty()) << c.harm << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.harm << ": " << error;
    }
}

//
// Screenshots and every other output go through the one writer.
//
TEST(Screenshots, WrittenWholeOrNotAtAll)
{
    static uint8_t pixels[320 * 240], rgb[768];
    // Noise, so that the file is far larger than the room on the disk.
    uint32_t seed = 12345;
    for (int i = 0; i < 320 * 240; i++) {
        seed = seed * 1103515245u + 12345u;
        pixels[i] = static_cast<uint8_t>(seed >> 24);
    }
    auto png = [](const std::string &name) {
        return I_WritePNG(name.c_str(), pixels, 320, 240, rgb);
    };
    std::string dir = CaseDir("screenshots");
    const struct {
        const char *harm;
        std::string path;
        rlim_t limit;      // the room left on the disk
        std::string error; // "" for a good write
    } cases[] = {
        {"AFullDiskLeftATruncatedPng", dir + "/full.png", 4096, "can't write " + dir + "/full.png"},
        {"AFullDiskLeftAZeroBytePng", dir + "/zero.png", 0, "can't write " + dir + "/zero.png"},
        {"DevFullWasNotReported", "/dev/full", RLIM_INFINITY, "can't write /dev/full"},
        {"AGoodPicture", dir + "/good.png", RLIM_INFINITY, ""},
    };
    for (const auto &c : cases) {
        std::string r = OnAFullDisk(c.limit, [&] { return I_WriteOutput(c.path, png); });
        EXPECT_NE(r.find(c.error), std::string::npos) << c.harm << ": " << r;
        EXPECT_EQ(r.empty(), c.error.empty()) << c.harm << ": " << r;
    }
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"good.png"});
    EXPECT_EQ(ReadFile(dir + "/good.png").substr(1, 3), "PNG");
}

TEST(Outputs, PipesAndLinks)
{
    std::string dir = CaseDir("outputs");
    mkfifo((dir + "/fifo").c_str(), 0644);
    WriteFile(dir + "/target", "old");
    fs::create_symlink("target", dir + "/link");
    auto bytes = [](const std::string &name) { return I_WriteBytes(name, "new"); };
    EXPECT_EQ(I_CheckOutput(dir + "/fifo"), dir + "/fifo is a pipe that nobody reads");
    EXPECT_EQ(I_WriteOutput(dir + "/fifo", bytes), dir + "/fifo is a pipe that nobody reads");
    EXPECT_EQ(I_WriteOutput(dir + "/link", bytes), "");
    EXPECT_TRUE(fs::is_symlink(dir + "/link"));
    EXPECT_EQ(ReadFile(dir + "/target"), "new");
    EXPECT_EQ(I_CheckInput(dir + "/fifo"), dir + "/fifo is not a regular file (a pipe)");
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"fifo", "link", "target"}));
}

//
// What a killed write left: the careful writer's temporary files beside a
// file, removed at the next start when they are ours and older than the
// program; anything else of a like name, or a write going on now, stays.
//
void SetOld(const std::string &path, time_t ago = 3600)
{
    const timespec times[2] = {{time(nullptr) - ago, 0}, {time(nullptr) - ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(Outputs, StaleTemporariesAreRemovedAndOnlyThose)
{
    const std::string dir = CaseDir("stale");
    WriteFile(dir + "/resume.wks", "kept");
    const struct {
        const char *name;
        const char *kind; // "file", "link", "folder", "other's"
        bool old, removed;
    } cases[] = {
        {".resume.wks.Ab3xYz", "file", true, true},
        {".resume.wks.000000", "file", true, true},
        {".resume.wks.Qq1234", "file", false, false}, // a write going on now
        {".resume.wks.Rr5678", "file", false, false}, // a demo written a second ago
        {".resume.wks.ab", "file", true, false},
        {".resume.wks.Ab3xYz7", "file", true, false},
        {".resume.wks.Ab3x-z", "file", true, false},
        {".other.wks.Ab3xYz", "file", true, false},
        {"resume.wks.Ab3xYz", "file", true, false},
        {".resume.wks.LinkXY", "link", true, false},
        {".resume.wks.DirXYZ", "folder", true, false},
        {".resume.wks.Theirs", "other's", true, false},
    };
    const bool root = geteuid() == 0;
    std::vector<std::string> want = {"resume.wks"};
    for (const auto &c : cases) {
        const std::string path = dir + "/" + c.name, kind = c.kind;
        if (kind == "link")
            fs::create_symlink("resume.wks", path);
        else if (kind == "folder")
            fs::create_directory(path);
        else
            WriteFile(path, "half a snapshot");
        if (kind == "other's") {
            if (!root)
                continue; // no file of another user's can be made
            ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
        }
        if (c.old)
            SetOld(path);
        else if (std::string(c.name) == ".resume.wks.Rr5678")
            SetOld(path, 1);
        if (!c.removed)
            want.push_back(c.name);
    }
    if (!root)
        fs::remove(dir + "/.resume.wks.Theirs");
    std::sort(want.begin(), want.end());
    int removed = -1;
    EXPECT_EQ(I_RemoveStaleTemporaries(dir + "/resume.wks", &removed), "");
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(Listing(dir), want);
    EXPECT_EQ(ReadFile(dir + "/resume.wks"), "kept");

    // Through a symbolic link: beside the file it names, where the writer
    // puts them. A file not there yet, or no folder at all: nothing to do.
    fs::create_directories(dir + "/real");
    WriteFile(dir + "/real/wirekeep.ini", "speed = 1\n");
    fs::create_symlink("real/wirekeep.ini", dir + "/link.ini");
    WriteFile(dir + "/real/.wirekeep.ini.k1LLed", "spee");
    SetOld(dir + "/real/.wirekeep.ini.k1LLed");
    WriteFile(dir + "/real/.new.ini.k1LLed", "spee");
    SetOld(dir + "/real/.new.ini.k1LLed");
    EXPECT_EQ(I_RemoveStaleTemporaries(dir + "/link.ini", &removed), "");
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(I_RemoveStaleTemporaries(dir + "/real/new.ini", &removed), "");
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(Listing(dir + "/real"), std::vector<std::string>{"wirekeep.ini"});
    EXPECT_EQ(I_RemoveStaleTemporaries(dir + "/nowhere/resume.wks", &removed), "");
    EXPECT_EQ(removed, 0);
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

//
// Window sizes through the platform's own size logic.
//
TEST(WindowSizes, HeldToWhatTheScreenAndRendererTake)
{
    const struct {
        const char *harm;
        int w, h, screenw, screenh; // asked for, and the screen (0: unknown)
        int fitw, fith, factor;     // the window it gets and the picture's factor in it
    } cases[] = {
        {"A32767SquareWindowCrashedTheRenderer", 32767, 32767, 1920, 1080, 1920, 1080, 4},
        {"A32767SquareWindowOnAnUnknownScreen", 32767, 32767, 0, 0, I_MAXWINDOWSIDE,
         I_MAXWINDOWSIDE, 25},
        {"An8KScreenShowedOnlyBlack", 7680, 4320, 7680, 4320, 7680, 4320, 18},
        {"Above16WasNeverDrawn", 5440, 4080, 7680, 4320, 5440, 4080, 17},
        {"ATinyWindowStillShowsTheMiddle", 100, 50, 1920, 1080, 100, 50, 1},
        {"ANegativeSize", -5, 0, 1920, 1080, 1, 1, 1},
        {"AnOrdinaryWindow", 960, 720, 1920, 1080, 960, 720, 3},
    };
    for (const auto &c : cases) {
        I_Size s = I_FitWindow(c.w, c.h, c.screenw, c.screenh);
        EXPECT_EQ(s.w, c.fitw) << c.harm;
        EXPECT_EQ(s.h, c.fith) << c.harm;
        EXPECT_EQ(I_PictureFactor(s.w, s.h), c.factor) << c.harm;
        // The scaled picture is never wider than what holds it, but at factor 1.
        if (c.factor > 1) {
            EXPECT_LE(320 * c.factor, s.w) << c.harm;
        }
    }
    EXPECT_EQ(I_ScaleLimit(7680, 4320), 18);
    EXPECT_EQ(I_ScaleLimit(320, 200), 1);
    EXPECT_EQ(I_ScaleLimit(0, 0), 8);
}

//
// Stop signals in the replay tool: it ends at the end of a frame, and what
// it leaves is whole.
//
TEST(ReplaySignals, EndWithinAFrameWritingNothingHalfDone)
{
    const struct {
        const char *harm;
        int sig;
    } cases[] = {
        {"SigtermWasIgnored", SIGTERM},
        {"SigintWasIgnored", SIGINT},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm);
        Background tool(dir, std::string(WIREKEEP_REPLAY) +
                                 " --frames 4000000000 --state 1:early.json --png "
                                 "3999999999:late.png --events events.txt");
        ASSERT_TRUE(WaitFor([&] { return fs::exists(dir + "/early.json"); })) << c.harm;
        EXPECT_EQ(tool.Stop(c.sig), 128 + c.sig) << c.harm << ": " << tool.Err();
        EXPECT_NE(
            tool.Err().find(std::string("stopped by ") + (c.sig == SIGTERM ? "SIGTERM" : "SIGINT")),
            std::string::npos)
            << tool.Err();
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"early.json"})) << c.harm;
        EXPECT_EQ(JsonNumber(ReadFile(dir + "/early.json"), "count"), 1) << c.harm;
    }
}

//
// Sound files: one that is missing or cannot be read is named once, at
// start, and the game plays on.
//
TEST(SoundFiles, ABadFileIsNamedOnceAndTheGamePlaysOn)
{
    const char *names[] = {"Click.wav",       "Beep.wav",        "Order.wav",  "Victory.wav",
                           "MainControl.ogg", "DataSmasher.ogg", "Defense.ogg"};
    const struct {
        const char *harm, *file;
        std::function<void(const std::string &path)> damage;
        const char *why;
    } cases[] = {
        {"AMissingEffectWasSilent", "Click.wav", [](const std::string &p) { fs::remove(p); },
         "No such file or directory"},
        {"AnEmptyEffectWasSilent", "Beep.wav", [](const std::string &p) { WriteFile(p, ""); },
         "Beep.wav: "},
        {"ACorruptTrackWasSilent", "MainControl.ogg",
         [](const std::string &p) { WriteFile(p, "OggS but not really"); }, "MainControl.ogg: "},
        {"AFifoEffectHungTheGame", "Order.wav",
         [](const std::string &p) {
             fs::remove(p);
             mkfifo(p.c_str(), 0644);
         },
         "is not a regular file (a pipe)"},
        {"AMissingLaterTrackWasNotNamedAtStart", "Defense.ogg",
         [](const std::string &p) { fs::remove(p); }, "No such file or directory"},
    };
    for (const auto &c : cases) {
        std::string dir = CaseDir(c.harm);
        bool have = true;
        for (const char *n : names) {
            std::error_code ec;
            fs::copy_file(std::string(WIREKEEP_DATA_DIR) + "/" + n, dir + "/" + n, ec);
            have &= !ec;
        }
        if (!have)
            GTEST_SKIP() << "the sound files are not built";
        c.damage(dir + "/" + c.file);
        Ran r = Shell(dir, std::string("WIREKEEP_DATA=") + dir + " " + WIREKEEP_REPLAY +
                               " --frames 300 --state 300:" + dir + "/s.json");
        EXPECT_EQ(r.status, 0) << c.harm << ": " << r.err;
        EXPECT_EQ(Count(r.err, "wirekeep: sound: "), 1) << c.harm << ": " << r.err;
        EXPECT_NE(r.err.find(c.file), std::string::npos) << c.harm << ": " << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.harm << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir + "/s.json")) << c.harm;
    }
}

//
// The kept game: resumed paused at the next start, written again on the way
// out, set aside when it cannot be taken, never lost to a failed write.
//
// A snapshot of a game in play (bought turrets, mobs on the road), made by
// the replay tool.
const std::string &PlaySnapshot()
{
    static const std::string bytes = [] {
        std::string path = TempPath("kept-play.wks");
        EXPECT_EQ(RunReplay("--frames 150 --script " + std::string(WIREKEEP_TEST_DIR) +
                            "/replays/buy-shot.txt --suspend 150:" + path),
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
    WriteFile(dir + "/state/wirekeep/resume.wks", bytes);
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
    const std::string snap = PlaySnapshot();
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
        EXPECT_TRUE(ReadFile(dir + "/state/wirekeep/resume.wks") == snap) << c.harm;
        EXPECT_TRUE(Temporaries(dir + "/state/wirekeep").empty()) << c.harm;
    }
}

//
// --resume FILE goes on at once, running. FILE is only read: the game is
// kept in the usual place, and the game kept there before is kept beside.
//
TEST(KeptGame, ResumedAtOnceRunningAndKeptInTheUsualPlace)
{
    const std::string snap = PlaySnapshot();
    std::string dir = KeptGameDir("ResumeStartedPaused", "the game kept before");
    WriteFile(dir + "/game.wks", snap);
    Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --resume game.wks");
    ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
        << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    std::string end = EndLine(game.Err());
    EXPECT_NE(end.find(": mode 5 "), std::string::npos) << game.Err();
    uint32_t frames = 0;
    ASSERT_EQ(sscanf(end.c_str(), "wirekeep: ended after %u frames", &frames), 1) << end;
    EXPECT_GT(frames, 150u) << "it did not run";
    uint32_t keptframe = 0;
    ASSERT_TRUE(SnapshotFrame(ReadFile(dir + "/state/wirekeep/resume.wks"), keptframe));
    EXPECT_EQ(keptframe, frames);
    EXPECT_TRUE(ReadFile(dir + "/game.wks") == snap) << "the file named was written over";
    EXPECT_EQ(ReadFile(dir + "/state/wirekeep/resume.prev.wks"), "the game kept before");
}

//
// A demo recorded from its own snapshot: the snapshot is the demo's, written
// by the demo alone, and the two play together afterwards.
//
TEST(KeptGame, ADemoRecordedOverItsOwnSnapshotStillPlays)
{
    std::string dir = CaseDir("RecordingOverTheSnapshotBrokeTheDemo");
    WriteFile(dir + "/d.txt.wks", PlaySnapshot());
    for (int take = 0; take < 2; take++) {
        Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --resume d.txt.wks --record d.txt");
        ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
            << game.Err();
        ASSERT_EQ(game.Stop(SIGTERM), 0) << game.Err();
        Ran r = Shell(dir, std::string(WIREKEEP_REPLAY) +
                               " --frames 200 --script d.txt --resume d.txt.wks");
        EXPECT_EQ(r.status, 0) << "take " << take << ": " << r.err;
        Ran played =
            Shell(dir, GameEnv(dir) + WIREKEEP_GAME + " --playback d.txt --resume d.txt.wks");
        EXPECT_EQ(played.status, 0) << "take " << take << ": " << played.err;
    }
    // Resumed alone, the demo's snapshot is only read.
    const std::string before = ReadFile(dir + "/d.txt.wks");
    Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --resume d.txt.wks");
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
    WriteFile(dir + "/game.wks", PlaySnapshot());
    Background first(dir, GameEnv(dir) + WIREKEEP_GAME + " --resume game.wks");
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(first.pid); })) << first.Err();
    ASSERT_TRUE(WaitFor([&] { return first.Err().find("passes in") != std::string::npos; }))
        << first.Err();
    Background second(dir, GameEnv(dir) + WIREKEEP_GAME + " --resume game.wks", ".second");
    ASSERT_TRUE(WaitFor([&] { return second.Err().find("passes in") != std::string::npos; }))
        << second.Err();
    EXPECT_NE(second.Err().find("wirekeep: another game is running and keeping its game in " + dir +
                                "/state/wirekeep/resume.wks; this one keeps its game in " + dir +
                                "/state/wirekeep/resume.2.wks"),
              std::string::npos)
        << second.Err();
    EXPECT_EQ(first.Err().find("another game"), std::string::npos) << first.Err();
    // The first ends last: each file holds its own game.
    EXPECT_EQ(second.Stop(SIGTERM), 0) << second.Err();
    EXPECT_EQ(first.Stop(SIGTERM), 0) << first.Err();
    for (const char *name : {"resume.wks", "resume.2.wks"}) {
        uint32_t frame = 0;
        EXPECT_TRUE(SnapshotFrame(ReadFile(dir + "/state/wirekeep/" + name), frame)) << name;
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
    std::string truncated = PlaySnapshot().substr(0, 1000);
    std::string flipped = PlaySnapshot();
    flipped[5000] ^= 1;
    const struct {
        const char *harm;
        std::string bytes, why;
    } cases[] = {
        {"ATruncatedFileCrashedTheGame", truncated, "cut short: 1000 bytes of "},
        {"AFlippedBitStartedABrokenGame", flipped, "checksum does not match"},
        {"AnotherFileWasTakenForAGame", "# Recorded by wirekeep\n", "not a Wirekeep snapshot"},
        {"AnEmptyFileWasPlayed", "", "empty"},
    };
    for (const auto &c : cases) {
        std::string dir = KeptGameDir(c.harm, c.bytes), kept = dir + "/state/wirekeep/resume.wks";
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
    std::string dir = KeptGameDir("NewOverwroteTheKeptGame", PlaySnapshot());
    Background game(dir, GameEnv(dir) + WIREKEEP_GAME + " --new");
    ASSERT_TRUE(WaitFor([&] { return game.Err().find("passes in") != std::string::npos; }))
        << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 0);
    EXPECT_NE(EndLine(game.Err()).find(": mode 4 "), std::string::npos) << game.Err();
    EXPECT_TRUE(ReadFile(dir + "/state/wirekeep/resume.wks") == PlaySnapshot());
}

TEST(KeptGame, AFailedWriteGivesExitStatus1AndLeavesTheOldFile)
{
    std::string dir = KeptGameDir("AFailedKeepExitedWith0", PlaySnapshot());
    // No file may grow past one block: the game cannot be written again.
    Background game(dir, "sh -c 'trap \"\" XFSZ; ulimit -f 1; exec " + GameEnv(dir) +
                             WIREKEEP_GAME + " --resume state/wirekeep/resume.wks'");
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
    EXPECT_EQ(game.Stop(SIGTERM), 1) << game.Err();
    EXPECT_NE(game.Err().find("wirekeep: the game was not kept: can't write " + dir +
                              "/state/wirekeep/resume.wks: File too large"),
              std::string::npos)
        << game.Err();
    EXPECT_TRUE(ReadFile(dir + "/state/wirekeep/resume.wks") == PlaySnapshot());
    EXPECT_TRUE(Temporaries(dir + "/state/wirekeep").empty());
}

TEST(KeptGame, ResumeArgumentsThatCannotBeUsedStopTheGame)
{
    std::string dir = CaseDir("ResumeArguments");
    WriteFile(dir + "/bad.wks", "not a snapshot");
    const struct {
        const char *args, *err;
    } cases[] = {
        {"--resume missing.wks", "wirekeep: --resume: can't read "},
        {"--resume bad.wks", "not a Wirekeep snapshot"},
        {"--new --resume bad.wks", "wirekeep: --new and --resume cannot go together"},
        {"--resume", "wirekeep: --resume needs a value"},
    };
    for (const auto &c : cases) {
        Ran r = Shell(dir, GameEnv(dir) + WIREKEEP_GAME + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
    // A file that cannot be taken stays as it was: it was named, not kept.
    EXPECT_EQ(ReadFile(dir + "/bad.wks"), "not a snapshot");
}

//
// A demo of a resumed game: its snapshot beside it, named by its checksum,
// and played only with that snapshot.
//
TEST(KeptGame, ADemoOfAResumedGameGoesOnFromItsSnapshot)
{
    std::string dir = KeptGameDir("ADemoOfAResumedGameCouldNotBePlayed", PlaySnapshot());
    {
        Background game(dir, GameEnv(dir) + WIREKEEP_GAME +
                                 " --resume state/wirekeep/resume.wks --record demo.txt");
        ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(game.pid); })) << game.Err();
        ASSERT_EQ(game.Stop(SIGTERM), 0) << game.Err();
    }
    EXPECT_TRUE(ReadFile(dir + "/demo.txt.wks") == PlaySnapshot());
    Script demo;
    std::string error;
    ASSERT_TRUE(LoadScript(dir + "/demo.txt", demo, error)) << error;
    ASSERT_TRUE(demo.fromsnapshot);
    const std::string &b = PlaySnapshot();
    uint32_t crc = 0;
    for (int i = 0; i < 4; i++)
        crc |= (uint32_t)(uint8_t)b[b.size() - 4 + i] << (8 * i);
    EXPECT_EQ(demo.snapshotcrc, crc);
    ASSERT_FALSE(demo.steps.empty());
    EXPECT_EQ(demo.steps[0].polls, 150) << "the frames before the snapshot";

    // The replay tool: with its snapshot, without it, with another one.
    const std::string other = TempPath("kept-other.wks");
    ASSERT_EQ(RunReplay("--frames 140 --script " + std::string(WIREKEEP_TEST_DIR) +
                        "/replays/buy-shot.txt --suspend 140:" + other),
              0);
    const struct {
        std::string args;
        int status;
        const char *err;
    } cases[] = {
        {" --resume " + dir + "/demo.txt.wks", 0, ""},
        {"", 2, "the script goes on from a kept game: give its snapshot with --resume"},
        {" --resume " + other, 2, " is not the snapshot the script goes on from"},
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
    EXPECT_NE(r.err.find("goes on from a kept game: give its snapshot with --resume"),
              std::string::npos)
        << r.err;
}

} // namespace
