// The replay tool's interface: arguments, scripts and repeatable outputs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "output.h"
#include "platform/i_file.h"
#include "port/script.h"
#include "testproc.h"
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

// Every bad line the script parser meets, in polls or in the directives
// (the "#!" lines of options and the kept game a demo goes on from), is
// refused with its line number and what is wrong with it.
TEST(ReplayScript, RejectsBadLinesWithTheirNumber)
{
    const struct {
        std::string text;
        const char *message;
    } bad[] = {
        // Polls.
        {"1 A\nx A\n", "line 2: expected a count of polls, got 'x'"},
        {"2 JUMP\n", "line 1: unknown control 'JUMP'"},
        {"-1 A\n", "line 1: expected a count of polls, got '-1'"},
        {"1 a\n", "line 1: unknown control 'a'"},
        {"+1 A\n", "line 1: expected a count of polls, got '+1'"},
        {"100000001\n", "line 1: expected a count of polls, got '100000001'"},
        {"99999999999999999999 A\n",
         "line 1: expected a count of polls, got '99999999999999999999'"},
        {std::string("1 A\n2 B\0C\n", 10), "line 2: a NUL byte"},
        // Directives.
        {"#! speed 4\n", "line 1: option speed wants 0 to 3"},
        {"#! volume\n", "line 1: option volume wants 0 to 127"},
        {"#! speed two\n", "line 1: option speed wants 0 to 3"},
        {"#!\n#! colour 1\n", "line 2: unknown option 'colour'"},
        {"1 A\n#! sound 0\n", "line 2: options come before the first polls"},
        {"#! snapshot 0123abcd\n#! snapshot 0123abcd\n", "line 2: snapshot is given twice"},
        {"#! snapshot 0123abcd\n#! snapshot 89abcdef\n", "line 2: snapshot is given twice"},
        {"#! speed 1 speed 2\n", "line 1: speed is given twice"},
        {"#! volume 3\n#! blend 1 volume 3\n", "line 2: volume is given twice"},
        {"#! snapshot 0123abcg\n",
         "line 1: snapshot wants the checksum of a kept game, eight hex digits"},
        {"#! snapshot 0123abc # seven\n",
         "line 1: snapshot wants the checksum of a kept game, eight hex digits"},
        {"#! speed # 2\n", "line 1: option speed wants 0 to 3"},
    };
    for (const auto &b : bad) {
        Script s;
        std::string err;
        EXPECT_FALSE(ParseScript(b.text, s, err)) << b.text;
        EXPECT_EQ(err, b.message) << b.text;
    }
}

struct ToolRun {
    int status;
    std::string err;
};

// Runs the replay tool with exactly these arguments (no shell in between, so
// any byte can be passed); its standard error is kept.
ToolRun RunTool(const std::vector<std::string> &args)
{
    std::string errpath = TempPath("tool.err");
    pid_t pid = fork();
    if (pid == 0) {
        int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        dup2(err, 2);
        dup2(null, 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The tool's command may begin with an emulator (a cross build's
        // qemu and its options); the build folders hold no spaces.
        std::vector<std::string> words;
        std::istringstream command(WIREKEEP_REPLAY);
        for (std::string w; command >> w;)
            words.push_back(w);
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int rc = 0;
    waitpid(pid, &rc, 0);
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(errpath)};
}

std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

//
// Every way to get the tool wrong, with the message that says so: bad
// numbers, bad scripts, outputs that can't be written or are never reached.
// Arguments are split at spaces; "@" stands for a scratch folder, so that
// nothing that the tool writes escapes the test.
//
TEST(ReplayTool, BadInputsAreNamedAndExitWithStatus2)
{
    std::string dir = TempPath("bad");
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/fire.txt", "5 A\n3 FIRE\n");
    WriteFile(dir + "/nul.txt", std::string("5\0junk A\n", 9));
    WriteFile(dir + "/signed.txt", "+5 A\n");
    WriteFile(dir + "/huge.txt", "");
    std::filesystem::resize_file(dir + "/huge.txt", MAXSCRIPTBYTES + 1);
    const struct {
        std::vector<std::string> args; // empty words are kept as they are
        const char *message;           // a part of the first line of standard error
    } bad[] = {
        {{}, "--frames N is required"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames wants a number of digits up to 4294967295, got 'ten'"},
        {{"--frames", " -1"}, "got ' -1'"},
        {{"--frames", "-1"}, "got '-1'"},
        {{"--frames", "+5"}, "got '+5'"},
        {{"--frames", "5 "}, "got '5 '"},
        {{"--frames", ""}, "got ''"},
        {{"--frames", "4294967296"}, "got '4294967296'"},
        {{"--frames", "18446744073709551621"}, "got '18446744073709551621'"},
        {{"--frames", "5", "--state", "5"}, "--state wants K:FILE with K a frame number, got '5'"},
        {{"--frames", "5", "--frame", "-1:@/x.pgm"}, "--frame wants K:FILE"},
        {{"--frames", "5", "--png", "5:"}, "--png wants K:FILE"},
        {{"--frames", "5", "--frame", "0:@/black.pgm"},
         "--frame 0: no picture has been shown before frame 1"},
        {{"--frames", "5", "--png", "00:@/black.png"}, "--png 0: no picture has been shown"},
        {{"--frames", "5", "--bo\x01gus\x7f"}, "unknown argument '--bo\\x01gus\\x7f'"},
        {{"--frames", "5", "--script", "@/fire.txt"}, "line 2: unknown control 'FIRE'"},
        {{"--frames", "5", "--script", "@/nul.txt"}, "line 1: a NUL byte"},
        {{"--frames", "5", "--script", "@/signed.txt"},
         "line 1: expected a count of polls, got '+5'"},
        {{"--frames", "5", "--script", "@/huge.txt"}, "is larger than 16 MB"},
        {{"--frames", "5", "--script", "@"}, "is not a regular file"},
        {{"--frames", "5", "--script", "/dev/zero"}, "script /dev/zero is not a regular file"},
        {{"--frames", "5", "--script", "@/none.txt"}, "can't read script"},
        {{"--frames", "5", "--state", "10:@/late.json"},
         "--state 10:@/late.json was not written: the run ended at frame 5"},
        {{"--frames", "5", "--frame", "6:@/late.pgm"}, "--frame 6:@/late.pgm was not written"},
        {{"--frames", "5", "--png", "7:@/late.png"}, "--png 7:@/late.png was not written"},
        {{"--frames", "5", "--events", "/dev/full"},
         "can't write /dev/full: No space left on device"},
        {{"--frames", "5", "--state", "5:/dev/full"}, "can't write /dev/full"},
        {{"--frames", "5", "--png", "2:/dev/full"}, "can't write /dev/full"},
        {{"--frames", "5", "--state", "0:@/early.json", "--frame", "5:@/no/such/x.pgm"},
         "can't write in the folder @/no/such: No such file or directory"},
        {{"--frames", "5", "--events", "@"}, "@ is a folder"},
    };
    for (const auto &b : bad) {
        std::vector<std::string> args;
        for (std::string a : b.args) {
            for (size_t at; (at = a.find('@')) != std::string::npos;)
                a.replace(at, 1, dir);
            args.push_back(a);
        }
        std::string want = b.message;
        for (size_t at; (at = want.find('@')) != std::string::npos;)
            want.replace(at, 1, dir);
        ToolRun r = RunTool(args);
        std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(r.status, 2) << want;
        EXPECT_NE(first.find(want), std::string::npos) << "wanted: " << want << "\ngot: " << r.err;
        for (unsigned char c : r.err)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f))
                << "a raw byte " << int(c) << " in " << r.err;
    }
    // Nothing was left behind: not the outputs that failed or came too
    // late, not the state asked for before a bad folder was noticed, not a
    // temporary file.
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fire.txt", "huge.txt", "nul.txt", "signed.txt"}));
}

//
// The table of odd inputs every build of the tool is held to, the node one
// too (tests/web/test.sh plays it there): pipes to read from or that nobody
// reads, folders, devices, kept games that cannot be taken, a demo without
// its kept game. Each is refused at once with status 2 and its reason.
//
TEST(ReplayTool, OddInputsAreRefusedAtOnceAsByEveryBuild)
{
    const std::string out = TempPath("oddinputs.out");
    const std::string cmd = std::string("sh ") + WIREKEEP_TEST_DIR +
                            "/../tests/check/oddinputs.sh " + WIREKEEP_REPLAY + " >" + out +
                            " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string report = ReadFile(out);
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << report;
    EXPECT_EQ(report.find("FAIL"), std::string::npos) << report;
    EXPECT_GE(std::count(report.begin(), report.end(), '\n'), 20) << report;
}

TEST(ReplayTool, GoodRunsExitWith0AndLeaveOnlyTheirOutputs)
{
    std::string dir = TempPath("good");
    std::filesystem::create_directories(dir);
    const char *good[] = {
        "--frames 5",
        "--frames 0 --state 0:@/s0.json",
        "--frames 5 --frame 5:/dev/null --events /dev/null",
        "--frames 00012 --state 12:@/s12.json --png 3:@/p3.png --frame 12:@/f12.pgm --events @/ev",
    };
    for (const char *g : good) {
        std::string line = g;
        for (size_t at; (at = line.find('@')) != std::string::npos;)
            line.replace(at, 1, dir);
        ToolRun r = RunTool(Words(line));
        EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
        EXPECT_EQ(r.err, "") << line;
    }
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ev", "f12.pgm", "p3.png", "s0.json", "s12.json"}));
    EXPECT_EQ(JsonNumber(ReadFile(dir + "/s12.json"), "count"), 12);
    // A new file gets the mode any other would, not the temporary's.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(std::filesystem::status(dir + "/s12.json").permissions(),
              static_cast<std::filesystem::perms>(0666 & ~mask));
}

//
// The SDL display (its dummy driver) is shown the same frames; what the
// tool writes does not depend on it.
//
TEST(ReplayTool, SdlVideoGivesTheSameBytes)
{
    std::string script = TempPath("sdl.txt");
    WriteFile(script, "10\n3 START\n40\n2 A\n30 DOWN\n");
    std::string out[2];
    for (int run = 0; run < 2; run++) {
        std::string base = TempPath("sdl" + std::to_string(run));
        std::vector<std::string> args = {"--frames", "150",
                                         "--script", script,
                                         "--events", base + ".ev",
                                         "--frame",  "150:" + base + ".pgm",
                                         "--state",  "150:" + base + ".json"};
        if (run == 1)
            args.push_back("--sdl-video");
        ToolRun r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        out[run] = ReadFile(base + ".ev") + ReadFile(base + ".pgm") + ReadFile(base + ".json");
    }
    EXPECT_GT(out[0].size(), 15u + 320 * 240);
    EXPECT_EQ(out[0], out[1]);
}

TEST(ReplayTool, CountsAreDigitsOnlyAndEscapesShowEveryOddByte)
{
    const struct {
        const char *text;
        bool ok;
        uint32_t value;
    } counts[] = {
        {"0", true, 0},           {"4294967295", true, 4294967295u}, {"0000000000", true, 0},
        {"4294967296", false, 0}, {"00000000001", true, 1},          {"-0", false, 0},
        {"1e3", false, 0},
    };
    for (auto c : counts) {
        uint32_t v = 7;
        EXPECT_EQ(ParseCount(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(I_Printable(std::string("a\0b\\\n\xff~", 7)), "a\\x00b\\x5c\\x0a\\xff~");
}

TEST(ReplayTool, SameArgumentsGiveTheSameBytes)
{
    std::string script = TempPath("same.txt");
    WriteFile(script, "10\n3 START\n5\n2 A\n4 VOLUP\n3 VOLDOWN\n20 DOWN\n1 B\n");
    std::string out[2][4];
    for (int run = 0; run < 2; run++) {
        std::string base = TempPath("run" + std::to_string(run));
        ASSERT_EQ(RunReplay("--frames 200 --script " + script + " --events " + base +
                            ".ev --state 200:" + base + ".json --frame 200:" + base +
                            ".pgm --png 120:" + base + ".png"),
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

namespace {

namespace fs = std::filesystem;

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

} // namespace
