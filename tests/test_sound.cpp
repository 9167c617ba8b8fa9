// Effects and music through the real mixer on SDL's dummy audio driver.

#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/hooks.h"
#include "core/sound.h"
#include "platform/i_sound.h"
#include "platform/i_system.h"
#include "testproc.h"
#include "testutil.h"

namespace {

// Events sent through hooks.event are collected here; SetUp clears it before LoadSound, so after
// SetUp a test sees only the "music 0" of the title track and its own events.
std::vector<std::string> &heard = Heard();

struct SoundTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        StartDummySDL();
        // The mixer is opened once for the whole suite, before any test's LoadSound needs it, and
        // closed only after the last test.
        ASSERT_TRUE(I_OpenAudio(22050, 0x0010, 1, 1024));
    }
    static void TearDownTestSuite() { I_CloseAudio(); }

    char olddir[4096];

    void SetUp() override
    {
        ASSERT_TRUE(getcwd(olddir, sizeof(olddir)));
        // LoadSound finds its files by name in the working directory, so the change of directory
        // must come before it; TearDown restores the old one.
        ASSERT_EQ(chdir(WIREKEEP_DATA_DIR), 0) << "the build makes the sound files";
        soundon = musicon = 1;
        heard.clear();
        // Hooked before LoadSound so that the title track's event is recorded too.
        hooks.event = RecordEvent;
        LoadSound();
        // Each test starts at full volume, whatever an earlier test set.
        SetVolume(100);
    }
    void TearDown() override
    {
        hooks.event = nullptr;
        // Channels and music are halted before the chunks and the track they play are freed.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        FreeEffects();
        for (I_Chunk *c : dropped)
            Mix_FreeChunk(reinterpret_cast<Mix_Chunk *>(c));
        dropped.clear();
        // Cleared after freeing so that no test finds a stale handle.
        I_FreeMusic(music);
        music = nullptr;
        ASSERT_EQ(chdir(olddir), 0);
    }

    // Each test loads the effects afresh; the game itself loads them once.
    static void FreeEffects()
    {
        // Through a reference, so each slot is left null and the next SetUp's LoadSound never
        // meets a freed chunk.
        for (I_Chunk *&c : d_sound) {
            if (c)
                Mix_FreeChunk(reinterpret_cast<Mix_Chunk *>(c));
            c = nullptr;
        }
    }

    // Chunks a test took out of d_sound before LoadSound emptied the slots; TearDown frees them.
    std::vector<I_Chunk *> dropped;
};

TEST_F(SoundTest, LoadsTheFourEffectsAndStartsTheTitleTrack)
{
    for (int i = 0; i < 4; i++)
        EXPECT_NE(d_sound[i], nullptr) << i;
    // Slots past the four effects stay empty.
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(d_sound[i], nullptr) << i;
    EXPECT_STREQ(spath, "MainControl.ogg");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(heard, (std::vector<std::string>{"music 0"}));
}

TEST_F(SoundTest, EffectsShareChannelZeroAndCutEachOtherOff)
{
    PlaySound(SND_VICTORY);
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_EQ(Mix_GetChunk(0), reinterpret_cast<Mix_Chunk *>(d_sound[SND_VICTORY]));
    PlaySound(SND_CLICK);
    EXPECT_EQ(Mix_GetChunk(0), reinterpret_cast<Mix_Chunk *>(d_sound[SND_CLICK]));
    // Mix_Playing(-1) counts every channel, so only channel zero may be busy.
    EXPECT_EQ(Mix_Playing(-1), 1) << "never two effects at once";
}

TEST_F(SoundTest, EffectsOffPlayNothing)
{
    soundon = 0;
    heard.clear();
    PlaySound(SND_BEEP);
    EXPECT_FALSE(Mix_Playing(0));
    EXPECT_TRUE(heard.empty());
}

TEST_F(SoundTest, PauseAndMusicOff)
{
    PlayMusic(MUS_GAME1);
    EXPECT_STREQ(spath, "DataSmasher.ogg");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());

    musicon = 0;
    PlayMusic(MUS_PAUSE); // pausing does not look at musicon
    EXPECT_TRUE(Mix_PausedMusic());
    I_Music *before = music;
    // With music off, the new name goes into spath, but the paused handle is kept and nothing
    // starts.
    PlayMusic(MUS_GAME2);
    EXPECT_STREQ(spath, "Defense.ogg");
    EXPECT_TRUE(Mix_PausedMusic()) << "a paused track stays paused while music is off";
    EXPECT_EQ(music, before);

    musicon = 1;
    PlayMusic(MUS_GAME2);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_NE(music, before);
    // Only one of the two MUS_GAME2 calls shows up in the events.
    EXPECT_EQ(heard, (std::vector<std::string>{"music 0", "music 1", "music 128", "music 2"}));
}

TEST_F(SoundTest, VolumeAppliesToEffectsAndMusicAlike)
{
    SetVolume(77);
    EXPECT_EQ(volume, 77);
    // A volume of -1 queries without changing it.
    EXPECT_EQ(Mix_Volume(0, -1), 77);
    EXPECT_EQ(Mix_VolumeMusic(-1), 77);
    SetVolume(0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

TEST_F(SoundTest, MissingFilesAreNeverAnError)
{
    PlayMusic(MUS_GAME1);
    I_Music *playing = music;
    PlaySound(SND_VICTORY);

    std::string empty = TempPath("nosound");
    ASSERT_EQ(system(("mkdir -p " + empty).c_str()), 0);
    ASSERT_EQ(chdir(empty.c_str()), 0);
    I_Chunk *victory = d_sound[SND_VICTORY];
    // The loaded chunks are kept here because the reload below leaves the slots null, and TearDown
    // frees them.
    dropped.assign(d_sound, d_sound + 4);
    LoadSound(); // nothing here: every effect empty, the track not replaced
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(d_sound[i], nullptr);
    EXPECT_EQ(music, playing);
    EXPECT_TRUE(Mix_PlayingMusic()) << "what played before goes on";
    PlaySound(SND_CLICK); // an empty effect leaves the old one sounding
    // The empty click plays nothing, so the victory chunk is still on channel zero.
    EXPECT_EQ(Mix_GetChunk(0), reinterpret_cast<Mix_Chunk *>(victory));
    PlayMusic(MUS_GAME2);
    EXPECT_EQ(music, playing);
    EXPECT_TRUE(Mix_PlayingMusic());
}

} // namespace

namespace {

namespace fs = std::filesystem;

//
// Sound files: one that is missing or cannot be read is named once, at
// start, and the game plays on.
//
TEST(SoundFiles, ABadFileIsNamedOnceAndTheGamePlaysOn)
{
    // Every file the game loads; each case gets its own copy of all seven, so a damaged file never
    // reaches another case.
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
             // A pipe in place of the file: an open for reading would block with no writer.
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
        // A failed copy means the data was never built, and the case is skipped rather than
        // failed.
        if (!have)
            GTEST_SKIP() << "the sound files are not built";
        c.damage(dir + "/" + c.file);
        // Three hundred frames with the data pointed at the case directory; the state written at
        // frame 300 shows that the run got to its end.
        Ran r = Shell(dir, std::string("WIREKEEP_DATA=") + dir + " " + WIREKEEP_REPLAY +
                               " --frames 300 --state 300:" + dir + "/s.json");
        EXPECT_EQ(r.status, 0) << c.harm << ": " << r.err;
        // Exactly one sound line, even when the damaged track is only played later in the game.
        EXPECT_EQ(Count(r.err, "wirekeep: sound: "), 1) << c.harm << ": " << r.err;
        EXPECT_NE(r.err.find(c.file), std::string::npos) << c.harm << ": " << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.harm << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir + "/s.json")) << c.harm;
    }
}

} // namespace
