// The null controller: no devices, so the virtual pad's buttons come only
// from the replay script (all up when there is none).

#include "platform/i_devices.h"

void I_OpenDevices()
{}

void I_ReadDevices(uint8_t *buttons)
{}
