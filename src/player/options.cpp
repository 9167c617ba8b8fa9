// The in-game options menu. (Being written.)

#include "player/options.h"

uint8_t menuitem = 0;
const char menu_item[8][32] = {
    "   Return to Game   ", "   Game Speed       ", "   Sound Effects    ", "   Music Enabled    ",
    "   Screen Blending  ", "   Restart Game     ", "   Quit to Main Menu", "   Quit to OS       ",
};
const char speed_text[4][16] = {"FASTEST", "   FAST", " MEDIUM", "   SLOW"};
const char onoff_text[2][8] = {"OFF", " ON"};

void RenderMenuPanel()
{
}

void ProcMainMenu()
{
}
