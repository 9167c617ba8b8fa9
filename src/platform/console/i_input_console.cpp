// The console's devices behind the virtual pad (i_vpad.cpp): its joystick
// 0, whose 18 buttons are the game's own, read as they are.

#include "platform/i_devices.h"
#include "platform/i_input.h"

#include <SDL.h>

static bool quitrequested;
static SDL_Joystick *joystick;

int I_NumDevices()
{
    return SDL_NumJoysticks();
}

bool I_OpenDevices()
{
    joystick = SDL_JoystickOpen(0);
    return joystick != nullptr;
}

void I_PollEvents()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT)
            quitrequested = true;
    SDL_JoystickUpdate();
}

void I_DevicesDown(uint8_t buttons[JB_COUNT])
{
    for (int n = 0; n < JB_COUNT; n++)
        buttons[n] = joystick ? (uint8_t)SDL_JoystickGetButton(joystick, n) : 0;
}

void I_ReadDevices(uint8_t buttons[JB_COUNT])
{
    I_DevicesDown(buttons);
}

bool I_AnyKeyPressed()
{
    return false; // the console's buttons are all the game's own
}

bool I_QuitRequested()
{
    return quitrequested;
}
