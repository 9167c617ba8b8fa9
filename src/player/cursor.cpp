// The cursor, the camera modes and the play input of every frame.

#include "player/cursor.h"

#include <cstdint>
#include <cstring>

#include "core/input.h"
#include "core/sound.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

uint8_t cx, cy;
uint8_t cursormode;
uint8_t lastcursormode;
int32_t cursormodecount;
uint8_t cursorvisual;
uint8_t dpadpower;
uint8_t towermenu;

// Camera target per mode: eye x offset from the cursor, eye height, eye z
// offset, pitch, yaw, roll.
static const int32_t cm_cam[5][6] = {
    {0, 585536, -200000, -812, 0, 0},         // SCAN
    {0, 385536, -220000, -612, 0, 0},         // BUY
    {0, 345536, -250000, -512, 0, 0},         // SELL
    {-30000, 485536, 10000, -1024, 0, 200},   // MAP
    {-200000, 285536, -400000, -412, 400, 0}, // MENU
};

static const int32_t cm_speed[5] = {10000, 8000, 8000, 20000, 0};

// The cursor stays strictly inside the map: 64 cells of 65536, but never 0.
static const int32_t CURSOR_MAX = MAPW * FRACUNIT - 1;

// A move is taken whole or not at all; it is never clamped to the edge.
static bool CursorMayGo(int32_t x, int32_t y)
{
    if (x <= 0 || x > CURSOR_MAX || y <= 0 || y > CURSOR_MAX)
        return false;
    return CellOpen(x / FRACUNIT, y / FRACUNIT);
}

//
// PlayerIteraction: the first step of a play frame. The camera target comes
// from the mode the frame started in, so a mode change shows in the camera
// one frame later. The x and y moves are tested one after the other, which
// lets a diagonal push slide along the border of a locked region.
//
void PlayerIteraction()
{
    const int m = cursormode;

    camera[0] = cm_cam[m][0] + cursorx;
    camera[1] = cm_cam[m][1];
    camera[2] = cm_cam[m][2] - cursory;
    camera[3] = cm_cam[m][3];
    camera[4] = cm_cam[m][4];
    camera[5] = cm_cam[m][5];

    const int32_t speed = cm_speed[m];

    const bool held = dpad >= DIR_UP && dpad <= DIR_UPLEFT;
    if (held) {
        // In MENU a held direction neither raises nor lowers it.
        if (m <= CM_MAP && dpadpower <= 14)
            dpadpower++;
    } else if (dpadpower > 0) {
        dpadpower--;
    }

    int32_t dx = 0, dy = 0;
    if (dpad == DIR_UPRIGHT || dpad == DIR_RIGHT || dpad == DIR_DOWNRIGHT)
        dx = speed;
    else if (dpad == DIR_DOWNLEFT || dpad == DIR_LEFT || dpad == DIR_UPLEFT)
        dx = -speed;
    if (dpad == DIR_UP || dpad == DIR_UPRIGHT || dpad == DIR_UPLEFT)
        dy = -speed;
    else if (dpad == DIR_DOWNRIGHT || dpad == DIR_DOWN || dpad == DIR_DOWNLEFT)
        dy = speed;

    // The camera leans into the push, even when the move is refused below.
    if (m <= CM_SELL) {
        camera[4] += dx / 250;
        camera[3] += dy / 250;
    }

    lastcursormode = cursormode;
    if (vbutton[BTN_R] == 1) {
        PlaySound(SND_CLICK);
        cursormode = (cursormode + 1) % CM_COUNT;
    }
    if (vbutton[BTN_L] == 1) {
        PlaySound(SND_CLICK);
        cursormode = cursormode == CM_SCAN ? CM_MENU : cursormode - 1;
    }

    //
    // A mode change flashes the screen white; the scene is drawn over it.
    // The frame count stops at its top instead of wrapping negative, which
    // would take two years of one mode at thirty frames a second.
    //
    if (cursormode != lastcursormode) {
        FlashScreen(15);
        cursormodecount = 0;
    } else if (cursormodecount < INT32_MAX) {
        cursormodecount++;
    }

    if (CursorMayGo(cursorx + dx, cursory))
        cursorx += dx;
    if (CursorMayGo(cursorx, cursory + dy))
        cursory += dy;

    cx = (uint8_t)(cursorx >> 16);
    cy = (uint8_t)(cursory >> 16);

    const uint8_t t = map[cx * MAPW + cy];
    if (cursormode == CM_BUY)
        cursorvisual = t <= 8 ? MARK_MOUNT : t == CELL_MOUNT ? MARK_BUY : MARK_CROSS;
    else if (cursormode == CM_SELL)
        cursorvisual = t >= CELL_MOUNT && t <= CELL_PLANT ? MARK_SELL : MARK_CROSS;
    else
        cursorvisual = MARK_NONE;
}

//
// PlayerMenuButton: START opens the options menu. It runs after the mode
// comparison of PlayerIteraction, and the next frame copies the new mode
// before comparing, so this change comes without a click or a flash.
//
void PlayerMenuButton()
{
    if (vbutton[BTN_START] == 1)
        cursormode = CM_MENU;
}
