// The heads-up display: the darkened bands, the mode bar, the counters and
// the two panels that glide to the rectangles of the current cursor mode.

#include "player/hud.h"

#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/minimap.h"
#include "player/options.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "world/level.h"

const char cmc[5][5] = {"SCAN", "BUY", "SELL", " MAP", "MENU"};
const int32_t cm_dr[5][4] = {
    {240, 50, 310, 120}, {230, 50, 310, 180}, {50, 46, 210, 66},
    {20, 40, 200, 200},  {10, 50, 309, 214},
};
const int32_t cm_dr1[5][4] = {
    {244, 54, 306, 116}, {40, 190, 260, 210}, {60, 48, 200, 64},
    {30, 50, 190, 190},  {50, 70, 250, 202},
};
static const uint8_t drc[5] = {0, 15, 15, 0, 0};
static const uint8_t drc1[5] = {255, 15, 0, 255, 15}; // 255: no outline
int32_t dr[4] = {160, 120, 160, 120};
int32_t dr1[4] = {160, 120, 160, 120};

static inline void PutHudPixel(int x, int y, uint8_t c)
{
    scrbuf[y * SCREENWIDTH + x] = c;
}

// The text buffer drawn so that its last glyph cell ends at x = r.
static void DrawTextRight(int r, int y, uint8_t c)
{
    s_drawtext((int16_t)(r - 8 * l_textstring), (int16_t)y, c);
}

// Columns first..last of row y in colour c.
static inline void HudRow(int y, int first, int last, uint8_t c)
{
    FillBytes(&scrbuf[y * SCREENWIDTH + first], (unsigned)(last - first + 1), c);
}

//
// The bands are darkened, not painted: the scene stays visible under the
// HUD. The two edge lines are a black line with the accent one row inside it.
// No pixel of the edges and the funds box is written twice, so they go as
// runs along the rows.
//
void RenderBands(uint8_t c)
{
    DarkRun(0, 20 * SCREENWIDTH - 1);
    // The tab under the funds box, its left edge slanted.
    for (int y = 20; y <= 39; y++)
        DarkRun(y * SCREENWIDTH + y + 190, y * SCREENWIDTH + 319);
    for (int y = 220; y <= 239; y++)
        DarkRun(y * SCREENWIDTH + 240 - y, y * SCREENWIDTH + y + 79);

    // Top edge: along row 20 (black rows 18 and 20, the accent on 21), down
    // the tab's slant, along row 40.
    HudRow(18, 0, 209, 0);
    HudRow(20, 0, 209, 0);
    HudRow(21, 0, 209, c);
    for (int k = 0; k <= 19; k++) {
        PutHudPixel(210 + k, 18 + k, 0);
        PutHudPixel(210 + k, 20 + k, 0);
        PutHudPixel(210 + k, 21 + k, c);
    }
    HudRow(38, 230, 319, 0);
    HudRow(40, 230, 319, 0);
    HudRow(41, 230, 319, c);

    // Bottom edge: up the left slant, along row 220 (black, the accent on
    // 219), down the right slant.
    for (int k = 0; k <= 19; k++) {
        PutHudPixel(k, 239 - k, 0);
        PutHudPixel(k, 238 - k, c);
        PutHudPixel(300 + k, 220 + k, 0);
        PutHudPixel(300 + k, 219 + k, c);
    }
    HudRow(220, 20, 299, 0);
    HudRow(219, 20, 299, c);

    // The funds box: solid black, its left edge slanted like the tab's.
    for (int y = 0; y <= 19; y++)
        HudRow(y, 240 + y, 319, 0);
}

static void RenderCounters(uint8_t m, uint8_t c)
{
    for (int i = 0; i < 5; i++) {
        TextPrintf("%s", cmc[i]);
        if (i == m)
            s_drawtext((int16_t)(40 * i + 10), 2, 14);
        else
            s_drawtext((int16_t)(40 * i + 10), 4, 8);
    }
    DrawRect((int16_t)(40 * m + 10), 2, (int16_t)(40 * m + 50), 18, 15);

    TextPrintf("Funds");
    DrawTextRight(310, 6, c);
    TextPrintf("%i", funds);
    DrawTextRight(310, 22, 14);

    // The labels take the accent dimmed into the neighbouring colour rows:
    // one row down is light magenta, ten rows down is red.
    TextPrintf("Wave %i", wave);
    s_drawtext(30, 222, (uint8_t)(c - 1));

    // Rounded up to whole seconds of thirty frames; gone while a wave runs.
    if (wavedelay != 0) {
        TextPrintf("Next wave in %i", wavedelay / 30 + 1);
        s_drawtext(16, 24, 15);
    }

    TextPrintf("%i Lives", lives);
    DrawTextRight(290, 222, (uint8_t)(c - 10));
}

//
// Halfway to the mode's rectangle each frame. The division truncates, so a
// remaining difference of 1 is never closed: a coordinate that moved rests
// one pixel short of its target, on the side it came from.
//
static void GlidePanels(uint8_t m)
{
    for (int i = 0; i < 4; i++) {
        dr[i] += (cm_dr[m][i] - dr[i]) / 2;
        dr1[i] += (cm_dr1[m][i] - dr1[i]) / 2;
    }
}

static void RenderBuyPanel()
{
    for (int i = 0; i < 6; i++) {
        // One name per frame after a change into BUY with L or R.
        if (cursormodecount > i + 5) {
            TextPrintf("%s", tower_name[i]);
            s_drawtext((int16_t)(dr[0] + 2), (int16_t)(dr[1] + 18 + 16 * i),
                       i == towermenu ? 15 : 8);
        }
    }

    if (cost > 0) {
        TextPrintf("%i GP", cost);
        DrawTextRight(dr1[2] - 8, dr1[1] + 2, 14);
        if (cursorvisual == MARK_MOUNT)
            TextPrintf("Turret Mount");
        else
            TextPrintf("%s", tower_name[towermenu]);
        s_drawtext((int16_t)(dr1[0] + 8), (int16_t)(dr1[1] + 2), 14);
    }
}

//
// ProcBuyMenu: the BUY panel's selection, read at the end of the play frame,
// after PlayerAction has already bought with the old one: a new selection
// buys from the next frame, and this frame's price bar still shows the old
// price.
//
void ProcBuyMenu()
{
    if (vbutton[BTN_Y] == 1 && towermenu != 0) {
        towermenu--;
        PlaySound(SND_CLICK);
    }
    if (vbutton[BTN_X] == 1 && towermenu <= 4) {
        towermenu++;
        PlaySound(SND_CLICK);
    }
}

// The selection box and the Y and X hints, drawn after ProcBuyMenu.
void RenderBuySelection()
{
    if (cursorvisual != MARK_BUY)
        return;
    DrawRect((int16_t)(dr[0] + 2), (int16_t)(dr[1] + 18 + 16 * towermenu), (int16_t)(dr[2] - 2),
             (int16_t)(dr[1] + 34 + 16 * towermenu), 14);
    if (towermenu != 0) {
        TextPrintf("Y");
        s_drawtext((int16_t)(dr[2] - 16), (int16_t)(dr[1] + 2), 14);
    }
    if (towermenu <= 4) {
        TextPrintf("X");
        s_drawtext((int16_t)(dr[2] - 16), (int16_t)(dr[3] - 18), 14);
    }
}

static void RenderSellPanel()
{
    if (cost != 0) {
        TextPrintf("SELL FOR");
        s_drawtext((int16_t)(dr1[0] + 8), (int16_t)(dr1[1] + 2), 14);
        TextPrintf("%i GP", cost);
        DrawTextRight(dr1[2] - 8, dr1[1] + 2, 14);
    } else if ((count / 10) % 2 == 1) {
        // Blinks: ten frames on, ten off.
        TextPrintf("Incorrect Object");
        s_drawtext((int16_t)(dr1[0] + 8), (int16_t)(dr1[1] + 2), 4);
    }
}

static void RenderMapPanel()
{
    RenderMap4((int16_t)(dr1[0] + 4), (int16_t)(dr1[1] + 4), (int16_t)(dr1[2] - 4),
               (int16_t)(dr1[3] - 4));
    // The map is centred on the cursor: the box marks roughly what the 3D
    // view shows.
    int mx = (dr1[0] + dr1[2]) / 2, my = (dr1[1] + dr1[3]) / 2;
    DrawRect((int16_t)(mx - 20), (int16_t)(my - 15), (int16_t)(mx + 20), (int16_t)(my + 15), 15);
}

//
// RenderGameGUI: the last drawing step of the play frame. The buttons that
// BUY and MENU read inside their panels are read after it (GameStep).
//
void RenderGameGUI()
{
    uint8_t m = cursormode;
    // Yellow, dimmed one shade step per step of dpadpower.
    uint8_t c = (uint8_t)(16 * dpadpower + 14);

    RenderBands(c);
    RenderCounters(m, c);

    GlidePanels(m);
    DarkRect((int16_t)dr[0], (int16_t)dr[1], (int16_t)dr[2], (int16_t)dr[3]);
    DarkRect((int16_t)dr1[0], (int16_t)dr1[1], (int16_t)dr1[2], (int16_t)dr1[3]);
    if (drc[m] != 255)
        DrawRect((int16_t)dr[0], (int16_t)dr[1], (int16_t)dr[2], (int16_t)dr[3], drc[m]);
    if (drc1[m] != 255)
        DrawRect((int16_t)dr1[0], (int16_t)dr1[1], (int16_t)dr1[2], (int16_t)dr1[3], drc1[m]);

    switch (m) {
    case CM_SCAN:
        RenderMap4((int16_t)(dr1[0] + 2), (int16_t)(dr1[1] + 2), (int16_t)(dr1[2] - 2),
                   (int16_t)(dr1[3] - 2));
        break;
    case CM_BUY:
        RenderBuyPanel();
        break;
    case CM_SELL:
        RenderSellPanel();
        break;
    case CM_MAP:
        RenderMapPanel();
        break;
    case CM_MENU:
        RenderMenuPanel();
        break;
    }
}
