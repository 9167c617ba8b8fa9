// Off the console's own game (the desktop, the replay tools, the tests, the
// page): no registers to tweak and no menu program to return to.

#include "platform/i_console.h"

void RamHack()
{}

void I_ReturnToMenu()
{}
