// The in-game options menu of the MENU mode: drawn inside the second HUD
// panel, worked with the d-pad and A or B. The game keeps running under it.

#include "player/options.h"

#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "enemies/waves.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "world/level.h"

uint8_t menuitem = 0;
const char menu_item[8][32] = {
    "   Return to Game   ", "   Game Speed       ", "   Sound Effects    ", "   Music Enabled    ",
    "   Screen Blending  ", "   Restart Game     ", "   Quit to Main Menu", "   Quit to OS       ",
};
const char speed_text[4][16] = {"FASTEST", "   FAST", " MEDIUM", "   SLOW"};
const char onoff_text[2][8] = {"OFF", " ON"};

enum { MI_RETURN, MI_SPEED, MI_SOUND, MI_MUSIC, MI_BLEND, MI_RESTART, MI_QUITTITLE, MI_QUITOS };

//
// RenderMenuPanel: the items appear one per frame after a change into MENU
// with L or R; the selection box and the values only once all are up.
//
void RenderMenuPanel()
{
    int x1 = dr1[0], y1 = dr1[1], x2 = dr1[2];

    for (int i = 0; i < 8; i++) {
        if (cursormodecount > i + 5) {
            TextPrintf("%s", menu_item[i]);
            s_drawtext((int16_t)(x1 + 2), (int16_t)(y1 + 2 + 16 * i), i == menuitem ? 15 : 8);
        }
    }
    if (cursormodecount <= 15)
        return;

    DrawRect((int16_t)(x1 + 2), (int16_t)(y1 + 2 + 16 * menuitem), (int16_t)(x2 - 2),
             (int16_t)(y1 + 18 + 16 * menuitem), 14);

    // The values' x is counted from the panel's top, y1, not from its left:
    // with the panel resting near its target (y1 about 70) that puts them just
    // right of the names; the menu has always been laid out that way.
    TextPrintf("%s", speed_text[gamespeed]);
    s_drawtext((int16_t)(y1 + 110), (int16_t)(y1 + 18), 9);
    TextPrintf("%s", onoff_text[soundon]);
    s_drawtext((int16_t)(y1 + 140), (int16_t)(y1 + 34), 9);
    TextPrintf("%s", onoff_text[musicon]);
    s_drawtext((int16_t)(y1 + 140), (int16_t)(y1 + 50), 9);
    TextPrintf("%s", onoff_text[screenblend]);
    s_drawtext((int16_t)(y1 + 140), (int16_t)(y1 + 66), 9);
}

//
// ProcMainMenu: the last thing of the HUD pass in MENU. Only the first frame
// of a direction counts (dpadi = 1); holding does not repeat.
//
void ProcMainMenu()
{
    if (dpadi == 1) {
        if (dpad == DIR_UP && menuitem != 0) {
            PlaySound(SND_CLICK);
            menuitem--;
        }
        if (dpad == DIR_DOWN && menuitem <= 6) {
            PlaySound(SND_CLICK);
            menuitem++;
        }
    }

    // On the speed line every new direction clicks, including the one that
    // just moved onto it and the ones that change nothing.
    if (menuitem == MI_SPEED && dpadi == 1) {
        PlaySound(SND_CLICK);
        if (dpad == DIR_RIGHT)
            gamespeed = (gamespeed + 1) % 4;
        else if (dpad == DIR_LEFT)
            gamespeed = gamespeed < 1 ? 3 : gamespeed - 1;
    }

    if (vbutton[BTN_A] != 1 && vbutton[BTN_B] != 1)
        return;

    switch (menuitem) {
    case MI_RETURN:
        cursormode = CM_SCAN;
        break;
    case MI_SPEED:
        gamespeed = (gamespeed + 1) % 4;
        break;
    case MI_SOUND:
        soundon = (uint8_t)((soundon + 1) % 2);
        break;
    case MI_MUSIC:
        musicon = (uint8_t)((musicon + 1) % 2);
        if (musicon == 0)
            PlayMusic(MUS_PAUSE);
        else if (wave != 0)
            // The track of the current block of ten waves, from its start.
            // Before the first wave nothing plays until the wave starts one.
            PlayMusic((uint8_t)((wave / 10) % 2 + 1));
        break;
    case MI_BLEND:
        screenblend = (uint8_t)((screenblend + 1) % 2);
        break;
    case MI_RESTART:
        PlayMusic(MUS_PAUSE);
        cursormode = CM_SCAN;
        ResetMap();
        break;
    case MI_QUITTITLE:
        // The game state is left as it is; a new game resets it.
        PlayMusic(MUS_TITLE);
        NextGameMode = MODE_TITLE;
        break;
    case MI_QUITOS:
        NextGameMode = MODE_END;
        break;
    }
}
