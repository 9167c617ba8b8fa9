// The cursor and the camera modes. (Being written.)

#include "player/cursor.h"

int32_t cursorx, cursory;
uint8_t cx, cy;
uint8_t cursormode;
uint8_t lastcursormode;
int32_t cursormodecount;
uint8_t cursorvisual;
uint8_t dpadpower;
uint8_t towermenu;

// Camera target per mode: eye x offset from the cursor, eye height, eye z
// offset, pitch, yaw, roll.
const int32_t cm_cam[5][6] = {
    {0, 585536, -200000, -812, 0, 0},         // SCAN
    {0, 385536, -220000, -612, 0, 0},         // BUY
    {0, 345536, -250000, -512, 0, 0},         // SELL
    {-30000, 485536, 10000, -1024, 0, 200},   // MAP
    {-200000, 285536, -400000, -412, 400, 0}, // MENU
};

const int32_t cm_speed[5] = {10000, 8000, 8000, 20000, 0};

void PlayerIteraction()
{
}
