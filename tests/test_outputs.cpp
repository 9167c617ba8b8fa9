// Screenshots and every other output written whole or not at all, what a
// killed write left, and the window's sizes. Each case is named after the
// harm it once did.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/i_file.h"
#include "platform/i_fit.h"
#include "platform/i_video.h"
#include "testproc.h"

namespace {

namespace fs = std::filesystem;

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
TEST(Outputs, StaleTemporariesAreRemovedAndOnlyThose)
{
    const std::string dir = CaseDir("stale");
    WriteFile(dir + "/kept.wks", "kept");
    const struct {
        const char *name;
        const char *kind; // "file", "link", "folder", "other's"
        bool old, removed;
    } cases[] = {
        {".kept.wks.Ab3xYz", "file", true, true},    {".kept.wks.000000", "file", true, true},
        {".kept.wks.Qq1234", "file", false, false}, // a write going on now
        {".kept.wks.Rr5678", "file", false, false}, // a demo written a second ago
        {".kept.wks.ab", "file", true, false},       {".kept.wks.Ab3xYz7", "file", true, false},
        {".kept.wks.Ab3x-z", "file", true, false},   {".other.wks.Ab3xYz", "file", true, false},
        {"kept.wks.Ab3xYz", "file", true, false},    {".kept.wks.LinkXY", "link", true, false},
        {".kept.wks.DirXYZ", "folder", true, false}, {".kept.wks.Theirs", "other's", true, false},
    };
    const bool root = geteuid() == 0;
    std::vector<std::string> want = {"kept.wks"};
    for (const auto &c : cases) {
        const std::string path = dir + "/" + c.name, kind = c.kind;
        if (kind == "link")
            fs::create_symlink("kept.wks", path);
        else if (kind == "folder")
            fs::create_directory(path);
        else
            WriteFile(path, "half a kept game");
        if (kind == "other's") {
            if (!root)
                continue; // no file of another user's can be made
            ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
        }
        if (c.old)
            SetOld(path);
        else if (std::string(c.name) == ".kept.wks.Rr5678")
            SetOld(path, 1);
        if (!c.removed)
            want.push_back(c.name);
    }
    if (!root)
        fs::remove(dir + "/.kept.wks.Theirs");
    std::sort(want.begin(), want.end());
    int removed = -1;
    EXPECT_EQ(I_RemoveStaleTemporaries(dir + "/kept.wks", &removed), "");
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(Listing(dir), want);
    EXPECT_EQ(ReadFile(dir + "/kept.wks"), "kept");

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
    EXPECT_EQ(I_RemoveStaleTemporaries(dir + "/nowhere/kept.wks", &removed), "");
    EXPECT_EQ(removed, 0);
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

} // namespace
