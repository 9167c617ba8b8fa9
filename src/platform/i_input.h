// The controller, seen as the console's joystick 0 with its 18 buttons.
//
// On the desktop the keyboard and a connected gamepad drive the same 18 virtual
// buttons; the replay tool feeds them from a script instead.
#pragma once
#include <cstdint>

int I_NumJoysticks();
void *I_OpenJoystick();         // null on failure (I_GetError tells why)
void I_JoystickUpdate();
int I_JoystickButton(void *joy, int n);

// Replay input: when set, it fills the 18 buttons at every update instead of the devices.
extern void (*i_scriptinput)(uint8_t buttons[18]);
