// The cursor, the five cursor modes and the camera that follows it.
#pragma once
#include <cstdint>

enum { CM_SCAN = 0, CM_BUY = 1, CM_SELL = 2, CM_MAP = 3, CM_MENU = 4 };

extern int32_t cursorx, cursory;   // 16.16 map position
extern uint8_t cx, cy;             // the cursor's cell
extern uint8_t cursormode;
extern uint8_t lastcursormode;
extern int32_t cursormodecount;
extern uint8_t cursorvisual;       // 0 none, 1 not here, 2 mount, 3 buy, 4 sell
extern uint8_t dpadpower;
extern uint8_t towermenu;
extern const int32_t cm_cam[5][6];
extern const int32_t cm_speed[5];

void PlayerIteraction();
