// The null controller: one virtual pad whose 18 buttons come only from the
// replay script (all up when there is none).

#include "platform/i_input.h"

#include <cstring>

void (*i_scriptinput)(uint8_t buttons[18]) = nullptr;
void (*i_recordinput)(const uint8_t buttons[18]) = nullptr;
bool i_playback;
bool i_pauseonfocusloss = true;

// The end screen ends on the game's own buttons only here.
bool I_AnyKeyPressed()
{
    return false;
}

static uint8_t pad[JB_COUNT];

int I_NumJoysticks()
{
    return 1;
}

void *I_OpenJoystick()
{
    return pad;
}

void I_JoystickUpdate()
{
    memset(pad, 0, sizeof(pad));
    if (i_scriptinput)
        i_scriptinput(pad);
}

int I_JoystickButton(void *joy, int n)
{
    const uint8_t *p = static_cast<const uint8_t *>(joy);
    return (p && n >= 0 && n < JB_COUNT) ? p[n] : 0;
}
