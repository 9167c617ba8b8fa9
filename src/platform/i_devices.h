// Inside the platform layer: the devices behind the virtual pad of the null
// platform and the page (i_vpad.cpp). The desktop and the console read SDL's
// devices themselves (i_input.cpp, console/).
#pragma once
#include <cstdint>

void I_OpenDevices();                 // once, when the game opens its controller
void I_ReadDevices(uint8_t *buttons); // sets the 18 buttons held down; all are up before
