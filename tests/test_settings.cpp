// The desktop's settings file and key bindings: what is read, what is
// warned about, what is written back.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/i_input.h"
#include "port/settings.h"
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
