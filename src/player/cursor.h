// The cursor, the five cursor modes and the camera that follows it.
#pragma once
#include <cstdint>

enum { CM_SCAN = 0, CM_BUY = 1, CM_SELL = 2, CM_MAP = 3, CM_MENU = 4, CM_COUNT = 5 };
// Markers over the cursor's cell (cursorvisual): what the player can do there.
enum { MARK_NONE = 0, MARK_CROSS = 1, MARK_MOUNT = 2, MARK_BUY = 3, MARK_SELL = 4 };

extern uint8_t cx, cy; // the cursor's cell
extern uint8_t cursormode;
extern uint8_t lastcursormode;
extern int32_t cursormodecount;
extern uint8_t cursorvisual; // a MARK_ value
extern uint8_t dpadpower;
extern uint8_t towermenu;

void PlayerIteraction();
void PlayerMenuButton();
