// The title screen: animated background, the three panels, the two menu items.

#include "title/title.h"

#include <algorithm>

#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "enemies/waves.h"
#include "player/cursor.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"

uint8_t mmitem = 0;
static const char mmtt[2][32] = {"NEW GAME  ", "QUIT GAME "};
uint8_t mmkept;
uint8_t mmcontinue;
// The highlighted row while CONTINUE is offered: 0 CONTINUE, 1 NEW GAME, 2 QUIT GAME.
static uint8_t mmrow;
const uint8_t cbrd[32] = {20, 30, 32, 15, 15, 45, 14, 14, 25, 90, 90, 95, 60, 34, 24, 24,
                          77, 77, 54, 54, 23, 18, 18, 40, 20, 30, 60, 75, 25, 30, 32, 20};
static const uint8_t cbrd1[32] = {14, 8,   2,   9,  40, 56, 56, 20, 33, 38, 38, 20, 22, 15, 50, 16,
                                  45, 120, 120, 66, 44, 48, 23, 30, 14, 30, 30, 35, 40, 40, 25, 14};

// The name in the top bar: eight glyphs whose ink spans cell columns 2 (the W)
// to 56 + 12, and cell rows 3 to 12, centred in the bar's rows 0 to 30.
enum { NAME_X = 125, NAME_Y = 8 };
// The items start at the menu box's left edge; the glyph ink begins a few
// columns into the cell, and rows 3 to 12 of the cell land inside the row the
// highlight frames.
enum { ITEM_X = 160, ITEM_Y = 120, ITEM_STEP = 16 };

//
// A band: H starts at the profile's first entry and in each column creeps
// one row towards the profile's entry for (column + shift) / 20, so steps in
// the profile become 45-degree slopes. Each column i has rows 1 to H of the
// top copy, and the bottom copy turned half a turn about the screen centre
// (row 239 - r of column 319 - i). Rows 0 and 239 are never touched.
//
// Column by column, top and bottom row by row, the writes would be a pixel
// at a time; the same pixels go as runs along the rows, each run's top and
// its bottom copy together. The profile's entry stands for twenty columns
// at a time (fewer where the 32-bit sum wraps to 0), and in such a stretch H
// only climbs or falls to the entry and stays: a run starts in the column
// where H climbs past its row and ends in the column before H falls below
// it, so only the columns where H moves are looked at.
//
// The two copies meet only where H passes 119 (as the swell allows), and
// there the column drawn last wins: a top pixel of column c is written at
// column c's turn and the bottom pixel over it at column 319 - c's, so the
// bottom copy wins left of the middle and the top copy right of it. When the
// copies can meet, the rows where they may are written again in that order.
//
static void DrawBand(const uint8_t profile[32], uint32_t shift, int32_t swell, uint8_t top,
                     uint8_t bottom)
{
    struct Run {
        int16_t row, first, last;
    };
    // H moves at most one row a column: at most one run starts or ends in a
    // column, besides the rows open from the start.
    Run runs[SCREENWIDTH + SCREENHEIGHT];
    int nruns = 0;
    int16_t from[SCREENHEIGHT]; // the column each open run began at, by row
    int h = profile[0];
    int highest = h;
    for (int r = 1; r <= h; r++)
        from[r] = 0;
    uint32_t q = shift / 20, rem = shift % 20;
    for (int i = 0; i < SCREENWIDTH;) {
        // The stretch of columns i .. i + n - 1 with the same entry.
        int n = (int)(20 - rem);
        const uint32_t towrap = 0u - (shift + (uint32_t)i); // columns until the sum wraps
        if (towrap != 0 && towrap < (uint32_t)n)
            n = (int)towrap;
        if (n > SCREENWIDTH - i)
            n = SCREENWIDTH - i;
        const int target = profile[(q + 1) % 32] + swell;
        if (target > h) {
            const int climb = target - h < n ? target - h : n;
            for (int j = 0; j < climb; j++)
                if (++h >= 1)
                    from[h] = (int16_t)(i + j);
            highest = h > highest ? h : highest;
        } else if (target < h) {
            const int fall = h - target < n ? h - target : n;
            for (int j = 0; j < fall; j++, h--)
                if (h >= 1)
                    runs[nruns++] = {(int16_t)h, from[h], (int16_t)(i + j - 1)};
        }
        i += n;
        if (towrap == (uint32_t)n) {
            q = rem = 0;
        } else if ((rem += (uint32_t)n) == 20) {
            rem = 0;
            q++;
        }
    }
    for (int r = h; r >= 1; r--)
        runs[nruns++] = {(int16_t)r, from[r], SCREENWIDTH - 1};

    auto fill = [](int row, int first, int last, uint8_t c) {
        if (first <= last)
            FillBytes(&scrbuf[row * SCREENWIDTH + first], (unsigned)(last - first + 1), c);
    };
    for (int k = 0; k < nruns; k++) {
        const Run &u = runs[k];
        fill(u.row, u.first, u.last, top);
        fill(SCREENHEIGHT - 1 - u.row, SCREENWIDTH - 1 - u.last, SCREENWIDTH - 1 - u.first, bottom);
    }
    // A bottom pixel lies on a row from 239 - highest down; a top one on a
    // row up to highest.
    const int meet = SCREENHEIGHT - 1 - highest, middle = SCREENWIDTH / 2;
    if (meet > highest)
        return;
    for (int k = 0; k < nruns; k++) {
        const Run &u = runs[k];
        if (u.row >= meet)
            fill(u.row, std::max<int>(u.first, middle), u.last, top);
        if (SCREENHEIGHT - 1 - u.row <= highest)
            fill(SCREENHEIGHT - 1 - u.row, SCREENWIDTH - 1 - u.last,
                 std::min<int>(SCREENWIDTH - 1 - u.first, middle - 1), bottom);
    }
}

//
// TitleBands: the yellow band over grey, its height swelling with the frame
// counter, then the black one over it. A function of count alone; its own
// function so that the profile shows it.
//
[[gnu::noinline]] void TitleBands()
{
    // The index wraps at 2096, not at a whole turn, so the swell dips just
    // below zero and then jumps back: the title has always moved like that.
    const int32_t w = f_sin[(10 * count) % 2096] * 40 / 65536;
    DrawBand(cbrd, count, w, 14, 8);
    DrawBand(cbrd1, 2 * count, 0, 0, 0);
}

//
// NewGame: the level set up afresh, in SCAN, from the next frame on.
//
static void NewGame()
{
    NextGameMode = MODE_PLAY;
    ResetMap();
    cursormode = CM_SCAN;
}

void OfferContinue()
{
    mmkept = 1;
    mmrow = 0;
}

//
// KeptGameMenu: with a game kept, CONTINUE stands above the two items and is
// chosen first, in the same rows, font and highlight; up and down step
// through the three, wrapping. CONTINUE itself only says it was chosen: the
// kept game is put in place once the frame has ended (mmcontinue). Leaving
// the menu any other way takes CONTINUE away, and the title is again the
// two items with NEW GAME or QUIT GAME chosen as it was left.
//
static void KeptGameMenu()
{
    static const char *const rows[3] = {"CONTINUE  ", mmtt[0], mmtt[1]};
    for (int i = 0; i < 3; i++) {
        TextPrintf("%s", rows[i]);
        s_drawtext(ITEM_X, ITEM_Y + ITEM_STEP * i, 15);
    }
    DrawRect(160, 120 + 16 * mmrow, 310, 136 + 16 * mmrow, 14);

    if (dpadi == 1 && (dpad == DIR_UP || dpad == DIR_DOWN)) {
        mmrow = (uint8_t)((mmrow + (dpad == DIR_UP ? 2 : 1)) % 3);
        PlaySound(SND_CLICK);
    }
    if (vbutton[BTN_A] == 1 || vbutton[BTN_B] == 1 || vbutton[BTN_START] == 1) {
        if (mmrow == 0) {
            mmcontinue = 1;
            return;
        }
        mmkept = 0;
        mmitem = (uint8_t)(mmrow - 1);
        if (mmitem == 0)
            NewGame();
        else
            NextGameMode = MODE_END;
    }
}

//
// ProcGameMainMenu: mode 4. Everything drawn is a function of count alone,
// which wraps as an unsigned 32-bit number, and so does every product of it.
//
void ProcGameMainMenu()
{
    for (uint32_t i = 1; i <= 15; i++) {
        uint32_t ya = ((15 * i + count) % 210) + 20;
        uint32_t yb = ((3 * count + 11 * i) % 200) + 10;
        DrawLine2(1, (int16_t)ya, 318, (int16_t)yb, 1);
    }

    TitleBands();

    // The full-width bars run to x = 320, which wraps into column 0 of the
    // next row, so they have no right edge of their own.
    DarkRect(160, 100, 310, 200);
    DarkRect(0, 0, 320, 30);
    DarkRect(0, 220, 320, 239);
    DrawRect(160, 100, 310, 200, 15);
    DrawRect(0, 0, 320, 30, 15);
    DrawRect(0, 220, 320, 239, 15);

    TextPrintf("BETA version  11-oct-2009");
    s_drawtext(32, 222, 15);
    TextPrintf("WIREKEEP");
    s_drawtext(NAME_X, NAME_Y, 15);
    if (mmkept) {
        KeptGameMenu();
        return;
    }
    for (int i = 0; i < 2; i++) {
        TextPrintf("%s", mmtt[i]);
        s_drawtext(ITEM_X, ITEM_Y + ITEM_STEP * i, 15);
    }

    // Drawn before the input is read: a new selection shows from the next frame.
    DrawRect(160, 120 + 16 * mmitem, 310, 136 + 16 * mmitem, 14);

    // Up and down both just toggle between the two items.
    if (dpadi == 1 && (dpad == DIR_UP || dpad == DIR_DOWN)) {
        mmitem = (mmitem + 1) % 2;
        PlaySound(SND_CLICK);
    }

    if (vbutton[BTN_A] == 1 || vbutton[BTN_B] == 1 || vbutton[BTN_START] == 1) {
        if (mmitem == 0) {
            NewGame();
        } else if (mmitem == 1) {
            NextGameMode = MODE_END;
        }
    }
}
