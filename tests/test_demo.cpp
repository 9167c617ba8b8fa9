// Demos: the options directive of replay scripts, the recorder, and the
// replay tool's pictures.

#include <gtest/gtest.h>

#include <png.h>

#include "game/keptgame.h"
#include "platform/i_file.h"
#include "port/script.h"
#include "testproc.h"
#include "testutil.h"

namespace {

TEST(ScriptOptions, DirectivesSetTheOptionsAndCommentsStayComments)
{
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript("# a comment\n#! speed 0 volume 50\n#!music 0\n2 A\n", s, err)) << err;
    EXPECT_EQ(s.options.speed, 0);
    EXPECT_EQ(s.options.volume, 50);
    EXPECT_EQ(s.options.music, 0);
    EXPECT_EQ(s.options.sound, -1);
    EXPECT_EQ(s.options.blend, -1);
    ASSERT_EQ(s.steps.size(), 1u);
}

// A '#' starts a comment in a directive line as on any other, and a
// kept game's checksum is taken in either case.
TEST(ScriptOptions, DirectivesTakeCommentsAndChecksumsOfEitherCase)
{
    const struct {
        const char *text;
        int speed;
        bool fromkeptgame;
        uint32_t crc;
    } good[] = {
        {"#! speed 1 # note\n", 1, false, 0},
        {"#!speed 2#note\n", 2, false, 0},
        {"#! # speed 3\n", -1, false, 0},
        {"#! snapshot 0123abcd\n", -1, true, 0x0123abcdu},
        {"#! snapshot 0123ABCD # the kept game\n", -1, true, 0x0123abcdu},
        {"#! snapshot DeadBeef\n#! speed 0\n", 0, true, 0xdeadbeefu},
    };
    for (auto g : good) {
        Script s;
        std::string err;
        ASSERT_TRUE(ParseScript(std::string(g.text) + "2 A\n", s, err)) << g.text << err;
        EXPECT_EQ(s.options.speed, g.speed) << g.text;
        EXPECT_EQ(s.fromkeptgame, g.fromkeptgame) << g.text;
        EXPECT_EQ(s.keptgamecrc, g.crc) << g.text;
        EXPECT_EQ(s.steps.size(), 1u) << g.text;
    }
}

// A script and a kept game given together: a plain script is not played on
// from one, a demo of a continued game only from its own, each with its reason.
TEST(ScriptOptions, AScriptGoesOnFromItsOwnKeptGameOnly)
{
    Script plain, demo;
    std::string err;
    ASSERT_TRUE(ParseScript("#! speed 1\n5 A\n", plain, err)) << err;
    ASSERT_TRUE(ParseScript("#! snapshot 0123abcd\n5 A\n", demo, err)) << err;
    const struct {
        const Script &script;
        uint32_t crc;
        const char *reason;
    } cases[] = {
        {plain, 0x0123abcdu,
         "script p.txt starts a new game (it has no \"#! snapshot\" line): play it without "
         "--continue"},
        {plain, 0,
         "script p.txt starts a new game (it has no \"#! snapshot\" line): play it "
         "without --continue"},
        {demo, 0x0123abcdu, ""},
        {demo, 0x0123abceu, "k.wks is not the kept game the script goes on from"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptContinueProblem(c.script, "p.txt", "k.wks", c.crc), c.reason) << c.crc;
}

TEST(ScriptOptions, TheLineReadsBack)
{
    I_GameOptions o;
    o.speed = 3;
    o.sound = 0;
    o.music = 1;
    o.blend = 0;
    o.volume = 127;
    std::string line = ScriptOptionsLine(o);
    EXPECT_EQ(line, "#! speed 3 sound 0 music 1 blend 0 volume 127\n");
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript(line, s, err)) << err;
    EXPECT_EQ(s.options.speed, 3);
    EXPECT_EQ(s.options.sound, 0);
    EXPECT_EQ(s.options.music, 1);
    EXPECT_EQ(s.options.blend, 0);
    EXPECT_EQ(s.options.volume, 127);
    EXPECT_EQ(ScriptOptionsLine(I_GameOptions()), "#!\n");
}

TEST(ScriptRecorder, PlaysBackThePollsItSaw)
{
    // Runs of polls: nothing, A, A with UP, nothing, VOLDOWN.
    const struct {
        int polls;
        uint32_t down;
    } runs[] = {
        {3, 0}, {2, 1u << 12}, {4, (1u << 12) | 1u}, {1, 0}, {2, 1u << 17},
    };
    ScriptRecorder rec;
    std::vector<uint32_t> seen;
    for (auto r : runs)
        for (int i = 0; i < r.polls; i++) {
            uint8_t b[18];
            for (int k = 0; k < 18; k++)
                b[k] = (r.down >> k) & 1;
            rec.Poll(b);
            seen.push_back(r.down);
        }
    std::string text = rec.Finish();
    EXPECT_EQ(text, "3\n2 A\n4 UP A\n1\n2 VOLDOWN\n");
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript(text, s, err)) << err;
    for (uint32_t want : seen) {
        uint8_t b[18];
        s.Next(b);
        uint32_t got = 0;
        for (int k = 0; k < 18; k++)
            got |= (uint32_t)b[k] << k;
        EXPECT_EQ(got, want);
    }
}

//
// However long a game, its demo reads back: the frames before a kept game,
// and a run of polls with the same controls, are written as lines of at
// most MAXPOLLSPERLINE, the most the parser takes.
//
TEST(ScriptRecorder, LongRunsAreSplitIntoLinesTheParserTakes)
{
    for (uint32_t frames : {1u, 100000000u, 100000001u, 250000000u, 4294967295u}) {
        const std::string text = ScriptFramesBefore(frames);
        EXPECT_EQ(
            text.rfind(std::to_string(std::min(frames, 100000000u)) + " # the frames before it\n",
                       0),
            0u)
            << text;
        // Every line says what it stands for, for a reader that drops them.
        const auto lines = std::count(text.begin(), text.end(), '\n');
        EXPECT_EQ(lines, (long)((frames + 99999999ull) / 100000000ull)) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '#'), lines) << text;
        Script s;
        std::string err;
        ASSERT_TRUE(ParseScript(text, s, err)) << frames << ": " << err;
        uint64_t sum = 0;
        for (const ScriptStep &step : s.steps) {
            EXPECT_LE(step.polls, MAXPOLLSPERLINE);
            EXPECT_EQ(step.buttons, 0u);
            sum += (uint64_t)step.polls;
        }
        EXPECT_EQ(sum, frames);
    }
    EXPECT_EQ(ScriptFramesBefore(0), "");

    // A button held for longer than a line holds.
    ScriptRecorder rec;
    uint8_t b[18] = {};
    b[12] = 1;
    for (int i = 0; i < MAXPOLLSPERLINE + 5; i++)
        rec.Poll(b);
    EXPECT_EQ(rec.Finish(), "100000000 A\n5 A\n");
}

//
// A demo the game recorded in a game past its 100,000,000th frame: continued
// from a kept game at frame 100,000,001 (paused, as a kept game comes back)
// and ended by SIGTERM. Its first lines stand for the frames before; the
// replay tool plays it with its kept game and on past its end, and the game's
// own playback takes it.
//
TEST(Demo, ADemoRecordedPastFrame100000000Plays)
{
    const std::string dir = TempPath("late-demo");
    std::filesystem::create_directories(dir + "/state");
    std::string snap = TempPath("late-demo-start.wks");
    ASSERT_EQ(RunReplay("--frames 150 --script " + std::string(WIREKEEP_TEST_DIR) +
                        "/replays/buy-shot.txt --keep 150:" + snap),
              0);
    std::string b = ReadFile(snap);
    ASSERT_EQ(b.size(), KEPTGAMEBYTES);
    const uint32_t late = 100000001;
    for (int i = 0; i < 4; i++)
        b[16 + i] = (char)(uint8_t)(late >> (8 * i));
    const uint32_t crc = KeptGameCRC(b, b.size() - 4);
    for (int i = 0; i < 4; i++)
        b[b.size() - 4 + i] = (char)(uint8_t)(crc >> (8 * i));
    WriteFile(dir + "/late.wks", b);

    const std::string env = "cd '" + dir +
                            "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                            "XDG_CONFIG_HOME=" +
                            dir + " XDG_STATE_HOME=" + dir + "/state ";
    // The game, stopped by SIGTERM once it shows its first picture, as a
    // player's might be.
    const int recorded = std::system(
        ("cd '" + dir + "' || exit 1; env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
         "XDG_CONFIG_HOME=" + dir + " XDG_STATE_HOME=" + dir + "/state WIREKEEP_DEBUG=1 " +
         WIREKEEP_GAME +
         " --continue late.wks --record demo.txt 2>game.err & game=$!; i=0; "
         "while ! grep -q 'first frame shown' game.err && [ $i -lt 600 ]; do sleep 0.1; "
         "i=$((i+1)); done; kill -TERM $game; wait $game")
            .c_str());
    EXPECT_EQ(WIFEXITED(recorded) ? WEXITSTATUS(recorded) : -1, 0) << ReadFile(dir + "/game.err");
    Script demo;
    std::string err;
    ASSERT_TRUE(LoadScript(dir + "/demo.txt", demo, err)) << err << ReadFile(dir + "/game.err");
    ASSERT_TRUE(demo.fromkeptgame);
    ASSERT_GE(demo.steps.size(), 2u);
    EXPECT_EQ(demo.steps[0].polls, MAXPOLLSPERLINE);
    EXPECT_EQ(demo.steps[1].polls, 1);
    uint64_t polls = 0;
    for (const ScriptStep &step : demo.steps)
        polls += (uint64_t)step.polls;
    EXPECT_GE(polls, late);

    const std::string end = std::to_string(polls + 30);
    EXPECT_EQ(RunReplay("--frames " + end + " --script " + dir + "/demo.txt --continue " + dir +
                        "/demo.txt.wks --state " + end + ":" + dir + "/end.json"),
              0);
    EXPECT_EQ(JsonNumber(ReadFile(dir + "/end.json"), "count"), (long long)polls + 30);
    const int played = std::system((env + "timeout -s KILL 60 " + WIREKEEP_GAME +
                                    " --playback demo.txt --continue demo.txt.wks 2>playback.err")
                                       .c_str());
    EXPECT_EQ(WIFEXITED(played) ? WEXITSTATUS(played) : -1, 0) << ReadFile(dir + "/playback.err");
}

TEST(ReplayTool, AppliesTheScriptsOptionsBeforeTheFirstFrame)
{
    std::string script = TempPath("opts.txt"), state = TempPath("opts.json"),
                ev = TempPath("opts.ev");
    WriteFile(script, "#! speed 0 sound 0 music 0 blend 0 volume 50\n3\n");
    ASSERT_EQ(
        RunReplay("--frames 2 --script " + script + " --state 0:" + state + " --events " + ev), 0);
    std::string json = ReadFile(state);
    EXPECT_EQ(JsonNumber(json, "gamespeed"), 0);
    EXPECT_EQ(JsonNumber(json, "soundon"), 0);
    EXPECT_EQ(JsonNumber(json, "musicon"), 0);
    EXPECT_EQ(JsonNumber(json, "screenblend"), 0);
    EXPECT_EQ(JsonNumber(json, "volume"), 50);
    EXPECT_EQ(JsonNumber(json, "count"), 0);
}

// Reads a PNG's pixels as libpng gives them: palette indices and the palette.
bool ReadIndexedPNG(const std::string &path, std::vector<uint8_t> &pixels,
                    std::vector<uint8_t> &rgb)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    bool ok = png_get_image_width(png, info) == 320 && png_get_image_height(png, info) == 240 &&
              png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
              png_get_bit_depth(png, info) == 8;
    png_colorp plte = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &plte, &n);
    for (int i = 0; i < n; i++)
        rgb.insert(rgb.end(), {plte[i].red, plte[i].green, plte[i].blue});
    pixels.resize(320 * 240);
    if (ok)
        for (int y = 0; y < 240; y++)
            png_read_row(png, &pixels[y * 320], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return ok;
}

TEST(ReplayTool, PNGHoldsThePicturesIndicesAndThePalette)
{
    std::string script = TempPath("png.txt"), base = TempPath("pic");
    WriteFile(script, "5\n1 A\n30 RIGHT\n");
    ASSERT_EQ(RunReplay("--frames 60 --script " + script + " --frame 60:" + base +
                        ".pgm --png 60:" + base + ".png"),
              0);
    std::vector<uint8_t> pixels, rgb;
    ASSERT_TRUE(ReadIndexedPNG(base + ".png", pixels, rgb));
    std::string pgm = ReadFile(base + ".pgm");
    ASSERT_EQ(pgm.size(), 15u + 320 * 240);
    EXPECT_EQ(std::string(pixels.begin(), pixels.end()), pgm.substr(15));
    FreshGame();
    ASSERT_EQ(rgb.size(), 768u);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), palette));
}

} // namespace

// Demos recorded by the game and scripts it plays back: whole files only.
namespace {

namespace fs = std::filesystem;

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

} // namespace
