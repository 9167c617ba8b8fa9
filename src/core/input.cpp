// CoreProcInput: one poll of the controller at the end of every frame.

#include "core/input.h"

#include "core/sound.h"
#include "platform/i_input.h"

void *joy = nullptr;
uint8_t button[12];
uint8_t vbutton[12];
uint8_t buttonpressed = 0;
int8_t dpad = DIR_NONE;
int8_t olddpad = DIR_NONE;
int8_t dpadi = 0;
uint8_t volumepower = 5;
uint8_t volumedelay = 0;

// Which joystick button fills each entry of button[].
static const int buttonmap[10] = {JB_A, JB_X,       JB_B,     JB_Y,     JB_L,
                                  JB_R, JB_VOLDOWN, JB_VOLUP, JB_START, JB_SELECT};

static int Down(int n)
{
    return joy ? I_JoystickButton(joy, n) : 0;
}

void CoreProcInput()
{
    I_JoystickUpdate();

    for (int i = 0; i < 10; i++)
        button[i] = Down(buttonmap[i]) ? 1 : 0;

    // Direction: a diagonal comes either from its own button or from two
    // neighbouring directions held together, which win over single buttons.
    dpad = DIR_NONE;
    if (Down(JB_UP))
        dpad = DIR_UP;
    else if (Down(JB_UPRIGHT))
        dpad = DIR_UPRIGHT;
    else if (Down(JB_RIGHT))
        dpad = DIR_RIGHT;
    else if (Down(JB_DOWNRIGHT))
        dpad = DIR_DOWNRIGHT;
    else if (Down(JB_DOWN))
        dpad = DIR_DOWN;
    else if (Down(JB_DOWNLEFT))
        dpad = DIR_DOWNLEFT;
    else if (Down(JB_LEFT))
        dpad = DIR_LEFT;
    else if (Down(JB_UPLEFT))
        dpad = DIR_UPLEFT;
    if (Down(JB_UP) && Down(JB_RIGHT))
        dpad = DIR_UPRIGHT;
    else if (Down(JB_DOWN) && Down(JB_RIGHT))
        dpad = DIR_DOWNRIGHT;
    else if (Down(JB_DOWN) && Down(JB_LEFT))
        dpad = DIR_DOWNLEFT;
    else if (Down(JB_UP) && Down(JB_LEFT))
        dpad = DIR_UPLEFT;

    // Volume moves by volumepower at every poll the button is held.
    // volumedelay is kept up to date but nothing waits for it.
    if (volumedelay)
        volumedelay--;
    if (button[BTN_VOLUP]) {
        int v = volume + volumepower;
        SetVolume(v > 126 ? 127 : (uint8_t)v);
        volumedelay = 20;
    } else if (button[BTN_VOLDOWN]) {
        int v = volume - volumepower;
        SetVolume(v > 0 ? (uint8_t)v : 0);
        volumedelay = 20;
    }

    if (dpad == olddpad)
        dpadi = 2;
    else
        dpadi = (dpad >= DIR_UP && dpad <= DIR_UPLEFT) ? 1 : 0;
    olddpad = dpad;

    // Press counters: 1 on the first poll a button is seen down, 2 after.
    // The volume buttons are never counted.
    buttonpressed = 0;
    for (int i = 0; i < 12; i++) {
        if (i == BTN_VOLDOWN || i == BTN_VOLUP)
            continue;
        if (button[i] == 0)
            vbutton[i] = 0;
        else if (vbutton[i] != 2)
            vbutton[i]++;
        if (vbutton[i] > buttonpressed)
            buttonpressed = vbutton[i];
    }
}
