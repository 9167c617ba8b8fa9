// Checks of the game font's drawing rules: cell format, which codes are blank, where ink may
// sit in a cell, and the bold two-pixel strokes that keep text legible at an 8-pixel advance.
#include "raster/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// True when the pixel at row, col of code's cell is ink. Each cell is 16 rows of 16 characters,
// with '#' for ink and '.' for background, as the first test checks.
bool ink(int code, int row, int col)
{
    return font_art[code][row][col] == '#';
}

struct Extent {
    bool any = false;
    // Starting top and left at 16 and bottom and right at -1 lets the first ink pixel set all four
    // bounds. A cell with no ink leaves the bounds inverted, so callers must test any first.
    int top = 16, bottom = -1, left = 16, right = -1;
};

// Scans all 256 pixels of the cell. For example, ink only at (3,5) and (12,10) gives top 3, bottom
// 12, left 5 and right 10.
Extent extent(int code)
{
    Extent e;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (ink(code, r, c)) {
                e.any = true;
                e.top = std::min(e.top, r);
                e.bottom = std::max(e.bottom, r);
                e.left = std::min(e.left, c);
                e.right = std::max(e.right, c);
            }
    return e;
}

// Label used in failure messages. Printable codes 33..126 also show their quoted character, so 65
// becomes "65 'A'", while space and control codes show only the number.
std::string name(int code)
{
    return std::to_string(code) +
           (code > 32 && code < 127 ? std::string(" '") + char(code) + "'" : "");
}

// These codes must have no ink at all, and every other code from 0 to 127 must have some.
const int kBlank[] = {0, 1, 9, 10, 13, 28, 29, 30, 31, 32, 127};

bool is_blank_code(int code)
{
    for (int b : kBlank)
        if (b == code)
            return true;
    return false;
}

// The only glyphs allowed outside columns 4..12, with their exact ink span.
struct Wide {
    char ch;
    int left, right;
};
// Each left and right here must equal the glyph's measured ink span exactly, not merely contain
// it.
const Wide kWide[] = {{'W', 2, 14}, {'@', 3, 14}, {'w', 2, 12}, {'m', 3, 12}, {'M', 3, 11}};

// Returns nullptr for any code not listed, non-printables included, so callers fall back to the
// default column rule.
const Wide *wide(int code)
{
    for (const Wide &w : kWide)
        if (w.ch == code)
            return &w;
    return nullptr;
}

struct Rows {
    const char *chars;
    // For each character in chars, the topmost ink row must lie in first_min..first_max and the
    // bottommost in last_min..last_max.
    int first_min, first_max, last_min, last_max;
};
const Rows kRowRules[] = {
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, 4, 12, 12}, // capitals
    {"0123456789", 3, 4, 12, 12},                 // digits
    {"acemnorsuvwxz", 6, 7, 12, 12},              // short lower case on the baseline
    {"bdfhklt", 3, 4, 12, 12},                    // lower case with an ascender
    {"gjpqy", 3, 7, 14, 15},                      // descenders
    {"()[]{}", 2, 4, 14, 15},                     // brackets reach below the baseline
};

} // namespace

TEST(Font, EveryRowIsSixteenInkOrBackgroundChars)
{
    for (int code = 0; code < 128; ++code)
        for (int r = 0; r < 16; ++r) {
            // ASSERT leaves the test at the first short row, so no later check indexes past the
            // end of a row.
            ASSERT_EQ(std::strlen(font_art[code][r]), 16u) << name(code) << " row " << r;
            for (int c = 0; c < 16; ++c) {
                char ch = font_art[code][r][c];
                ASSERT_TRUE(ch == '#' || ch == '.') << name(code) << " row " << r << " col " << c;
            }
        }
}

TEST(Font, BlankCodesAreEmptyAndEveryOtherCodeHasInk)
{
    for (int code = 0; code < 128; ++code) {
        Extent e = extent(code);
        if (is_blank_code(code))
            EXPECT_FALSE(e.any) << name(code) << " should be blank";
        else
            EXPECT_TRUE(e.any) << name(code) << " should have a glyph";
    }
}

TEST(Font, InkStaysInColumnsFourToTwelveExceptTheWideLetters)
{
    for (int code = 0; code < 128; ++code) {
        Extent e = extent(code);
        if (!e.any)
            continue;
        // Wide glyphs are judged only by their exact span, so they may extend past column 12 or
        // start before column 4.
        if (const Wide *w = wide(code)) {
            EXPECT_EQ(e.left, w->left) << name(code);
            EXPECT_EQ(e.right, w->right) << name(code);
        } else {
            EXPECT_GE(e.left, 4) << name(code);
            EXPECT_LE(e.right, 12) << name(code);
        }
    }
}

TEST(Font, LettersAndDigitsSitOnTheirRows)
{
    for (const Rows &rule : kRowRules)
        for (const char *p = rule.chars; *p; ++p) {
            Extent e = extent(*p);
            // ASSERT because an empty extent would leave top at 16 and bottom at -1, and the row
            // checks after it would then report meaningless values.
            ASSERT_TRUE(e.any) << name(*p);
            EXPECT_GE(e.top, rule.first_min) << name(*p);
            EXPECT_LE(e.top, rule.first_max) << name(*p);
            EXPECT_GE(e.bottom, rule.last_min) << name(*p);
            EXPECT_LE(e.bottom, rule.last_max) << name(*p);
        }
}

TEST(Font, NoInkPixelStandsAloneWithoutAStrokeNeighbour)
{
    for (int code = 0; code < 128; ++code)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                if (!ink(code, r, c))
                    continue;
                // Only the four orthogonal neighbours count, so a pixel that touches ink only
                // diagonally fails. The bounds tests keep every index within 0..15.
                bool joined = (r > 0 && ink(code, r - 1, c)) || (r < 15 && ink(code, r + 1, c)) ||
                              (c > 0 && ink(code, r, c - 1)) || (c < 15 && ink(code, r, c + 1));
                EXPECT_TRUE(joined)
                    << name(code) << " has a lone pixel at row " << r << " col " << c;
            }
}

TEST(Font, StrokesAreTwoPixelsThick)
{
    // A pixel inside a vertical stroke (ink above and below) needs ink beside it, and a pixel
    // inside a horizontal stroke (ink left and right) needs ink above or below it. Only 'a' and
    // 'e' may thin one bar: seven rows of x-height cannot hold three two-row bars and two counters.
    for (int code = 0; code < 128; ++code) {
        // These two codes are exempt only from the one-row (horizontal) check. The one-column
        // check still applies to them.
        bool may_thin_a_bar = code == 'a' || code == 'e';
        // The loops skip rows and columns 0 and 15 so that all four neighbours exist. Pixels on
        // the cell border are therefore never checked for thickness.
        for (int r = 1; r < 15; ++r)
            for (int c = 1; c < 15; ++c) {
                if (!ink(code, r, c))
                    continue;
                bool above = ink(code, r - 1, c), below = ink(code, r + 1, c);
                bool left = ink(code, r, c - 1), right = ink(code, r, c + 1);
                // Ink directly above and below with nothing to either side marks a vertical run
                // only one pixel wide.
                EXPECT_FALSE(above && below && !left && !right)
                    << name(code) << " has a one-column stroke at row " << r << " col " << c;
                if (!may_thin_a_bar) {
                    EXPECT_FALSE(left && right && !above && !below)
                        << name(code) << " has a one-row stroke at row " << r << " col " << c;
                }
            }
    }
}

TEST(Font, GameTextLettersDoNotRunIntoEachOtherAtTheEightPixelAdvance)
{
    const char *texts[] = {"WIREKEEP",
                           "NEW GAME",
                           "QUIT GAME",
                           "BETA version  11-oct-2009",
                           "THANKS FOR PLAYING",
                           "PRESS ANY KEY TO EXIT...",
                           "SCAN",
                           "BUY",
                           "SELL",
                           "MAP",
                           "MENU",
                           "Funds",
                           "Wave 12",
                           "Next wave in 14",
                           "20 Lives",
                           "MINIGUN",
                           "ANTIAIR",
                           "ARTILER",
                           "SLOWRAY",
                           "SNIPER",
                           "PLANT",
                           "Turret Mount",
                           "250 GP",
                           "SELL FOR",
                           "Incorrect Object",
                           "Return to Game",
                           "Game Speed",
                           "Sound Effects",
                           "Music Enabled",
                           "Screen Blending",
                           "Restart Game",
                           "Quit to Main Menu",
                           "Quit to OS",
                           "FASTEST",
                           "MEDIUM",
                           "SLOW",
                           "ON",
                           "OFF"};
    for (const char *text : texts)
        for (std::size_t i = 0; text[i] && text[i + 1]; ++i) {
            int a = text[i], b = text[i + 1];
            // The pair is skipped when either character is any kWide entry, '@' included.
            if (wide(a) || wide(b))
                continue; // W, M, m and w are wider than the advance
            // b's cell starts 8 columns to the right of a's.
            int shared = 0;
            // Column c of a's cell lands on column c - 8 of b's. Since other glyphs keep their ink
            // in columns 4..12, a clash needs ink in a's column 12 and b's column 4 in the same
            // row; these are the only columns that meet on one screen column.
            for (int r = 0; r < 16; ++r)
                for (int c = 8; c < 16; ++c)
                    shared += ink(a, r, c) && ink(b, r, c - 8);
            // A nonzero count names both characters and the text they came from, so one failure
            // points at a single pair.
            EXPECT_EQ(shared, 0) << "'" << char(a) << char(b) << "' in \"" << text << "\"";
        }
}
