// Start-up failures: the message, its stream and the exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "testutil.h"

namespace {

struct GameRun {
    int status;
    std::string out, err;
};

GameRun RunGame(const std::string &env, const std::string &args = "")
{
    std::string out = TempPath("out.txt"), err = TempPath("err.txt");
    // The game never sees the player's own settings file here.
    std::string cmd = "XDG_CONFIG_HOME=" + TempPath("config") + " " + env + " " + WIREKEEP_GAME +
                      " " + args + " > " + out + " 2> " + err;
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(out), ReadFile(err)};
}

TEST(Startup, NoVideoMeansNoSDL)
{
    GameRun r = RunGame("SDL_VIDEODRIVER=nosuchdriver SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Couldn't initialize SDL: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.out, "");
}

//
// Without a sound device the desktop plays on in silence, having said so on
// one line with SDL's reason, whether SDL's sound would not start or its
// device would not open; the game is the same game, frame for frame.
//
TEST(Startup, NoSoundDevicePlaysOnInSilence)
{
    std::string script = TempPath("silent.txt");
    std::ofstream(script) << "#! speed 0\n40\n3 START\n30\n5 A\n60 RIGHT\n20\n";
    const char *play = "SDL_VIDEODRIVER=dummy WIREKEEP_DEBUG=1 timeout 60";
    GameRun heard = RunGame(std::string("SDL_AUDIODRIVER=dummy ") + play, "--playback " + script);
    ASSERT_EQ(heard.status, 0) << heard.err;
    size_t end = heard.err.find("wirekeep: ended after 158 frames");
    ASSERT_NE(end, std::string::npos) << heard.err;
    const struct {
        const char *env, *why;
    } cases[] = {
        {"SDL_AUDIODRIVER=nosuchdriver",
         "wirekeep: no sound (Audio target 'nosuchdriver' not available)"},
        {"SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/dir/audio.raw",
         "wirekeep: no sound ("},
        // ALSA's library says its own lines for a card that is not there;
        // they stay off the terminal, and this line comes first.
        {"SDL_AUDIODRIVER=alsa AUDIODEV=hw:99", "wirekeep: no sound ("},
    };
    for (const auto &c : cases) {
        GameRun r = RunGame(std::string(c.env) + " " + play, "--playback " + script);
        EXPECT_EQ(r.status, 0) << c.env << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.env;
        EXPECT_EQ(r.err.rfind(c.why, 0), 0u) << c.env << ": " << r.err;
        size_t nl = r.err.find('\n');
        ASSERT_NE(nl, std::string::npos) << c.env;
        EXPECT_NE(r.err.substr(0, nl).find("; playing on in silence"), std::string::npos) << r.err;
        // The rest is what the game with sound said: the same last frame.
        EXPECT_EQ(r.err.substr(r.err.find("wirekeep: ended after")), heard.err.substr(end))
            << c.env;
    }
}

TEST(Startup, NoDisplayIsSaidUnlessADriverWasNamed)
{
    GameRun r =
        RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no display: set DISPLAY, or SDL_VIDEODRIVER\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// A display that is named but cannot be reached is named in the message,
// and no other library's complaint comes before it.
TEST(Startup, AnUnreachableDisplayIsNamed)
{
    GameRun r = RunGame("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "
                        "DISPLAY=:7319 SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("wirekeep: can't open display :7319", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Startup, CommandLine)
{
    const struct {
        const char *args;
        int status;
        const char *out, *err;
    } cases[] = {
        {"--help", 0, "usage: wirekeep [OPTION]...\n", ""},
        {"--version", 0, "wirekeep 1.0\n", ""},
        {"--bogus", 2, "", "wirekeep: unknown option '--bogus'\nusage: wirekeep"},
        {"--scale 0", 2, "", "wirekeep: --scale wants a whole number from 1, got '0'\nusage:"},
        {"--scale", 2, "", "wirekeep: --scale needs a value\nusage:"},
        {"--record a --playback b", 2, "",
         "wirekeep: --record and --playback cannot go together\n"},
        {"--playback /nonexistent/demo.txt", 2, "",
         "wirekeep: can't read script /nonexistent/demo.txt: No such file or directory\n"},
        {"extra", 2, "", "wirekeep: unknown option 'extra'\n"},
    };
    for (auto c : cases) {
        GameRun r = RunGame("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.args << ": " << r.out;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
    }
    // The help names every option.
    std::string help = RunGame("SDL_VIDEODRIVER=dummy", "--help").out;
    for (const char *opt : {"--help", "--version", "--fullscreen", "--window", "--scale",
                            "--config", "--record", "--playback", "WIREKEEP_SCALE", "wirekeep.ini"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
}

// A playback script is read as the replay tool reads one: a regular file of
// at most 16 MB. Anything else is refused at once, before a window opens,
// instead of hanging on a FIFO or reading /dev/zero until memory runs out.
TEST(Startup, PlaybackOfAnythingButAFileIsRefused)
{
    std::string fifo = TempPath("demo.fifo"), folder = TempPath("demo.d");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder);
    std::string big = TempPath("big.txt");
    {
        std::ofstream f(big);
        std::string line(1 << 20, '#');
        line.back() = '\n';
        for (int i = 0; i <= 16; i++)
            f << line;
    }
    std::string bad = TempPath("bad.txt");
    std::ofstream(bad) << "3 UP\n1 JUMP\n";
    const struct {
        std::string path, err;
    } cases[] = {
        {fifo, "wirekeep: script " + fifo + " is not a regular file (a pipe)\n"},
        {folder, "wirekeep: script " + folder + " is not a regular file (a folder)\n"},
        {"/dev/zero", "wirekeep: script /dev/zero is not a regular file\n"},
        {big, "wirekeep: script " + big + " is larger than 16 MB\n"},
        {bad, "wirekeep: script " + bad + " line 2: unknown control 'JUMP'\n"},
    };
    for (const auto &c : cases) {
        GameRun r = RunGame("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20",
                            "--playback " + c.path);
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_EQ(r.err, c.err) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
    }
}

} // namespace
