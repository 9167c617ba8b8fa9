// Controller input: the raw buttons, press counters, the d-pad and the volume buttons.
#pragma once
#include <cstdint>

// Entries of button and vbutton.
enum {
    BTN_A = 0, BTN_X = 1, BTN_B = 2, BTN_Y = 3, BTN_L = 4, BTN_R = 5,
    BTN_VOLDOWN = 6, BTN_VOLUP = 7, BTN_START = 8, BTN_SELECT = 9
};

// The console's SDL joystick button numbers.
enum {
    JB_UP = 0, JB_UPLEFT = 1, JB_LEFT = 2, JB_DOWNLEFT = 3, JB_DOWN = 4,
    JB_DOWNRIGHT = 5, JB_RIGHT = 6, JB_UPRIGHT = 7, JB_START = 8, JB_SELECT = 9,
    JB_L = 10, JB_R = 11, JB_A = 12, JB_B = 13, JB_X = 14, JB_Y = 15,
    JB_VOLUP = 16, JB_VOLDOWN = 17, JB_COUNT = 18
};

extern uint8_t button[12];
extern uint8_t vbutton[12];
extern uint8_t buttonpressed;
extern int8_t dpad;        // -1 none, 0 up, clockwise to 7 up-left
extern int8_t olddpad;
extern int8_t dpadi;       // 1 new direction, 2 unchanged, 0 released
extern uint8_t volumepower;
extern uint8_t volumedelay;

void CoreProcInput();
