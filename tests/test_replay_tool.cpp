// The replay tool's interface: arguments, scripts and repeatable outputs.

#include <gtest/gtest.h>

#include "script.h"
#include "testutil.h"

namespace {

TEST(ReplayScript, ParsesCountsNamesAndComments)
{
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript("# title\n\n3 A B  # both\n2\n1 UPLEFT VOLDOWN\n", s, err)) << err;
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].polls, 3);
    EXPECT_EQ(s.steps[0].buttons, (1u << 12) | (1u << 13));
    EXPECT_EQ(s.steps[1].buttons, 0u);
    EXPECT_EQ(s.steps[2].buttons, (1u << 1) | (1u << 17));

    uint8_t b[18];
    std::vector<int> a;
    for (int i = 0; i < 8; i++) {
        s.Next(b);
        a.push_back(b[12] + 2 * b[1]);
    }
    // Three polls of A, two idle, one of UPLEFT, then everything stays up.
    EXPECT_EQ(a, (std::vector<int>{1, 1, 1, 0, 0, 2, 0, 0}));
}

TEST(ReplayScript, RejectsBadLinesWithTheirNumber)
{
    const struct { const char *text, *message; } bad[] = {
        {"1 A\nx A\n", "line 2"},
        {"2 JUMP\n", "unknown control 'JUMP'"},
        {"-1 A\n", "line 1"},
        {"1 a\n", "unknown control 'a'"},
    };
    for (auto b : bad) {
        Script s;
        std::string err;
        EXPECT_FALSE(ParseScript(b.text, s, err)) << b.text;
        EXPECT_NE(err.find(b.message), std::string::npos) << err;
    }
}

TEST(ReplayTool, BadArgumentsExitWithStatus2)
{
    std::string script = TempPath("bad.txt");
    WriteFile(script, "5 A\n3 FIRE\n");
    EXPECT_EQ(RunReplay(""), 2);
    EXPECT_EQ(RunReplay("--frames"), 2);
    EXPECT_EQ(RunReplay("--frames ten"), 2);
    EXPECT_EQ(RunReplay("--frames 5 --state 5"), 2);
    EXPECT_EQ(RunReplay("--frames 5 --bogus"), 2);
    EXPECT_EQ(RunReplay("--frames 5 --script " + script), 2);
    EXPECT_EQ(RunReplay("--frames 5 --script /nonexistent/script"), 2);
    EXPECT_EQ(RunReplay("--frames 5"), 0);
}

TEST(ReplayTool, SameArgumentsGiveTheSameBytes)
{
    std::string script = TempPath("same.txt");
    WriteFile(script, "10\n3 START\n5\n2 A\n4 VOLUP\n3 VOLDOWN\n20 DOWN\n1 B\n");
    std::string out[2][4];
    for (int run = 0; run < 2; run++) {
        std::string base = TempPath("run" + std::to_string(run));
        ASSERT_EQ(RunReplay("--frames 200 --script " + script + " --events " + base + ".ev --state 200:" +
                            base + ".json --frame 200:" + base + ".pgm --png 120:" + base + ".png"),
                  0);
        out[run][0] = ReadFile(base + ".ev");
        out[run][1] = ReadFile(base + ".json");
        out[run][2] = ReadFile(base + ".pgm");
        out[run][3] = ReadFile(base + ".png");
    }
    for (int i = 0; i < 4; i++) {
        EXPECT_FALSE(out[0][i].empty()) << "output " << i;
        EXPECT_EQ(out[0][i], out[1][i]) << "output " << i;
    }
    EXPECT_EQ(out[0][2].size(), 15u + 320 * 240);
    EXPECT_EQ(out[0][2].substr(0, 15), "P5\n320 240\n255\n");
    EXPECT_EQ(JsonNumber(out[0][1], "count"), 200);
    // The volume buttons: 4 polls up from 100, then 3 down.
    EXPECT_EQ(JsonNumber(out[0][1], "volume"), 105);
}

TEST(ReplayTool, StateAtFrameZeroIsTheStartUp)
{
    std::string path = TempPath("s0.json");
    ASSERT_EQ(RunReplay("--frames 0 --state 0:" + path), 0);
    std::string json = ReadFile(path);
    EXPECT_EQ(JsonNumber(json, "count"), 0);
    EXPECT_EQ(JsonNumber(json, "GameMode"), 4);
    EXPECT_EQ(JsonNumber(json, "dpad"), -1);
    EXPECT_EQ(JsonNumber(json, "volume"), 100);
    EXPECT_EQ(JsonNumber(json, "funds"), 100);
    EXPECT_EQ(JsonValues(json, "map").size(), 4096u);
    EXPECT_EQ(JsonValues(json, "mapz").size(), 4225u);
    EXPECT_EQ(JsonValues(json, "mob").size(), 128u * 16);
}

} // namespace
