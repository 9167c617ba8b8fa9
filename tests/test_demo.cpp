// Demos: the options directive of replay scripts, the recorder, and the
// replay tool's pictures.

#include <gtest/gtest.h>

#include <png.h>

#include "platform/i_script.h"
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

TEST(ScriptOptions, BadDirectivesNameTheirLine)
{
    const struct {
        const char *text, *message;
    } bad[] = {
        {"#! speed 4\n", "line 1: option speed wants 0 to 3"},
        {"#! volume\n", "line 1: option volume wants 0 to 127"},
        {"#! speed two\n", "line 1: option speed wants 0 to 3"},
        {"#!\n#! colour 1\n", "line 2: unknown option 'colour'"},
        {"1 A\n#! sound 0\n", "line 2: options come before the first polls"},
    };
    for (auto b : bad) {
        Script s;
        std::string err;
        EXPECT_FALSE(ParseScript(b.text, s, err)) << b.text;
        EXPECT_EQ(err, b.message) << b.text;
    }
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
