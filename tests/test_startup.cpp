// Start-up failures: the message, its stream and the exit status.

#include <gtest/gtest.h>

#include "testutil.h"

namespace {

struct GameRun {
    int status;
    std::string out, err;
};

GameRun RunGame(const std::string &env)
{
    std::string out = TempPath("out.txt"), err = TempPath("err.txt");
    std::string cmd = env + " " + WIREKEEP_GAME + " > " + out + " 2> " + err;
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

TEST(Startup, NoAudioDeviceIsReportedOnStandardOutput)
{
    GameRun r = RunGame("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/dir/audio.raw");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unable to open audio!\n");
    EXPECT_EQ(r.err, "");
}

} // namespace
