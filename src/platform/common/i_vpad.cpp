// The virtual pad: the console's 18 buttons as the game reads them, the same
// for every program. At every update they come from the replay script when
// one plays, else from the devices of the program's back-end (i_devices.h),
// and a demo being recorded is shown them.

#include "platform/i_devices.h"
#include "platform/i_display.h"
#include "platform/i_input.h"

#include <cstring>

void (*i_scriptinput)(uint8_t buttons[JB_COUNT]) = nullptr;
void (*i_recordinput)(const uint8_t buttons[JB_COUNT]) = nullptr;
bool i_playback;
bool i_pauseonfocusloss = true;
void (*i_pausedvolume)(int step);

static uint8_t vpad[JB_COUNT];
static uint8_t holding[JB_COUNT]; // the devices' buttons held back until released

// A replay script is a controller of its own, whether or not a device is there.
int I_NumJoysticks()
{
    return i_scriptinput ? 1 : I_NumDevices();
}

void *I_OpenJoystick()
{
    if (!i_scriptinput && !I_OpenDevices())
        return nullptr;
    return vpad;
}

void I_HoldButtons()
{
    I_DevicesDown(holding);
}

void I_PadButtons(uint8_t buttons[JB_COUNT])
{
    I_ReadDevices(buttons);
    for (int b = 0; b < JB_COUNT; b++) {
        if (!buttons[b])
            holding[b] = 0;
        else if (holding[b])
            buttons[b] = 0;
    }
}

void I_JoystickUpdate()
{
    I_PollEvents();
    memset(vpad, 0, sizeof(vpad));
    if (i_scriptinput)
        i_scriptinput(vpad);
    else
        I_PadButtons(vpad);
    if (i_recordinput)
        i_recordinput(vpad);
    if (vpad[JB_VOLUP] || vpad[JB_VOLDOWN])
        I_ShowVolume();
}

int I_JoystickButton(void *joy, int n)
{
    const uint8_t *p = static_cast<const uint8_t *>(joy);
    return (p && n >= 0 && n < JB_COUNT) ? p[n] : 0;
}
