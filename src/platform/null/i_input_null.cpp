// The null controller: no devices, so the virtual pad's buttons come only
// from the replay script (all up when there is none), and no picture to
// show the volume over.

#include "platform/i_devices.h"
#include "platform/i_display.h"

int I_NumDevices()
{
    return 1; // the pad is always there, for a script
}

bool I_OpenDevices()
{
    return true;
}

void I_PollEvents()
{}

void I_ReadDevices(uint8_t buttons[JB_COUNT])
{}

void I_DevicesDown(uint8_t buttons[JB_COUNT])
{}

void I_ShowVolume()
{}

// The end screen ends on the game's own buttons only here.
bool I_AnyKeyPressed()
{
    return false;
}
