// Controller input: the raw buttons, press counters, the d-pad and the volume buttons.
#pragma once
#include <cstdint>

// Entries of button and vbutton.
enum {
    BTN_A = 0,
    BTN_X = 1,
    BTN_B = 2,
    BTN_Y = 3,
    BTN_L = 4,
    BTN_R = 5,
    BTN_VOLDOWN = 6,
    BTN_VOLUP = 7,
    BTN_START = 8,
    BTN_SELECT = 9
};

// Directions of the d-pad: up, then clockwise. DIR_NONE when none is held.
enum {
    DIR_NONE = -1,
    DIR_UP = 0,
    DIR_UPRIGHT = 1,
    DIR_RIGHT = 2,
    DIR_DOWNRIGHT = 3,
    DIR_DOWN = 4,
    DIR_DOWNLEFT = 5,
    DIR_LEFT = 6,
    DIR_UPLEFT = 7
};

// The console's controller, or null when there is none (input then reads all up).
extern void *joy;

extern uint8_t button[12];
extern uint8_t vbutton[12];
extern uint8_t buttonpressed;
extern int8_t dpad; // a DIR_ value
extern int8_t olddpad;
extern int8_t dpadi; // 1 new direction, 2 unchanged, 0 released
extern uint8_t volumepower;
extern uint8_t volumedelay;

void CoreProcInput();
