// Inside the platform layer: the devices behind the one virtual pad
// (i_vpad.cpp) that every program's controller is. Each back-end has its
// own: the desktop's keyboard and gamepads (i_input.cpp), the console's
// joystick 0 (console/), the page's keys, pads and touch controls (web/),
// and none at all (null/).
#pragma once
#include <cstdint>

#include "platform/i_input.h"

int I_NumDevices();   // what SDL_NumJoysticks says for the console; 1 elsewhere
bool I_OpenDevices(); // once, when the game opens its controller; false: none (I_GetError)
// The back-end's events at every update, whether or not a script plays: a
// window closed, pads that come and go.
void I_PollEvents();
// The buttons down now, as the game is to have them (the desktop's way out
// takes START while SELECT is held, a volume press is one step); all are up
// before.
void I_ReadDevices(uint8_t buttons[JB_COUNT]);
// The buttons down now, as they are.
void I_DevicesDown(uint8_t buttons[JB_COUNT]);
// The devices' buttons as the game is to have them, less those held back
// (I_HoldButtons) until they are let go.
void I_PadButtons(uint8_t buttons[JB_COUNT]);
