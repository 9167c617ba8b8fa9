// The screen of a failure that ends the program: its text wrapped to the
// screen's width, a heading above it, and nothing drawn off the bottom
// however long the message.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "raster/draw.h"
#include "raster/screen.h"

namespace {

TEST(Failure, TextIsWrappedAtSpacesAndLongWordsAreCut)
{
    const struct {
        const char *text;
        size_t columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {}},
        {"short", 10, {"short"}},
        {"the settings were not saved", 10, {"the", "settings", "were not", "saved"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"abcdefghijklmnop", 5, {"abcde", "fghij", "klmno", "p"}},
        {"a  b ", 10, {"a b"}},
        {"x /a/very/long/path/name y", 8, {"x", "/a/very/", "long/pat", "h/name y"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapText(c.text, c.columns), c.lines) << '"' << c.text << '"';
}

// The rows of the frame that hold a pixel of colour c.
std::vector<bool> RowsWith(uint8_t c)
{
    std::vector<bool> rows(SCREENHEIGHT);
    for (int y = 0; y < SCREENHEIGHT; y++)
        for (int x = 0; x < SCREENWIDTH; x++)
            if (scrbuf[y * SCREENWIDTH + x] == c)
                rows[y] = true;
    return rows;
}

TEST(Failure, TheMessageStaysOnTheScreenUnderItsHeading)
{
    InitFont();
    memset(scrbuf, 7, sizeof(scrbuf));
    std::string longtext;
    for (int i = 0; i < 60; i++)
        longtext += "the settings were not saved ";
    ShowFailure({"one line", longtext}, 0);

    std::vector<bool> heading = RowsWith(12), text = RowsWith(15);
    bool headingseen = false, textseen = false;
    for (int y = 0; y < SCREENHEIGHT; y++) {
        headingseen |= heading[y];
        textseen |= text[y];
        EXPECT_FALSE(heading[y] && (y < 32 || y >= 48)) << "heading on row " << y;
        EXPECT_FALSE(text[y] && (y < 72 || y >= 224)) << "text on row " << y;
    }
    EXPECT_TRUE(headingseen);
    EXPECT_TRUE(textseen);
    EXPECT_TRUE(RowsWith(7) == std::vector<bool>(SCREENHEIGHT)) << "the old frame shows through";
}

} // namespace
