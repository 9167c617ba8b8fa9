// The title screen: animated background, the three panels, the two menu items.

#include "title/title.h"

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
// One column of a band: H creeps one row towards the target, so steps in the
// profile become 45-degree slopes; the bottom copy is the top one turned half
// a turn about the screen centre. Rows 0 and 239 are never touched.
//
static int BandColumn(int i, int h, int target, uint8_t top, uint8_t bottom)
{
    if (target > h)
        h++;
    else if (target < h)
        h--;
    for (int r = h; r >= 1; r--) {
        scrbuf[r * SCREENWIDTH + i] = top;
        scrbuf[(239 - r) * SCREENWIDTH + (319 - i)] = bottom;
    }
    return h;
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

    // The index wraps at 2096, not at a whole turn, so the swell dips just
    // below zero and then jumps back: the title has always moved like that.
    int32_t w = f_sin[(10 * count) % 2096] * 40 / 65536;

    int h = cbrd[0];
    for (int i = 0; i < SCREENWIDTH; i++) {
        int t = cbrd[(((uint32_t)i + count) / 20 + 1) % 32] + w;
        h = BandColumn(i, h, t, 14, 8);
    }
    h = cbrd1[0];
    for (int i = 0; i < SCREENWIDTH; i++) {
        int t = cbrd1[(((uint32_t)i + 2 * count) / 20 + 1) % 32];
        h = BandColumn(i, h, t, 0, 0);
    }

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
            NextGameMode = MODE_PLAY;
            ResetMap();
            cursormode = CM_SCAN;
        } else if (mmitem == 1) {
            NextGameMode = MODE_END;
        }
    }
}
