// The virtual pad of the null platform and the page: 18 buttons, filled at
// every update by the replay script when one plays, else by the devices
// (i_devices.h): none on the null platform, the keyboard and gamepads in a
// page.

#include "platform/i_devices.h"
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

static uint8_t vpad[JB_COUNT];
static uint8_t holding[JB_COUNT]; // the devices' buttons held back until released

void (*i_pausedvolume)(int step);

void I_HoldButtons()
{
    uint8_t b[JB_COUNT] = {};
    I_ReadDevices(b);
    memcpy(holding, b, sizeof(holding));
}

int I_NumJoysticks()
{
    return 1; // the pad is always there
}

void *I_OpenJoystick()
{
    I_OpenDevices();
    return vpad;
}

void I_JoystickUpdate()
{
    memset(vpad, 0, sizeof(vpad));
    if (i_scriptinput) {
        i_scriptinput(vpad);
        return;
    }
    I_ReadDevices(vpad);
    for (int b = 0; b < JB_COUNT; b++) {
        if (!vpad[b])
            holding[b] = 0;
        else if (holding[b])
            vpad[b] = 0;
    }
}

int I_JoystickButton(void *joy, int n)
{
    const uint8_t *p = static_cast<const uint8_t *>(joy);
    return (p && n >= 0 && n < JB_COUNT) ? p[n] : 0;
}
