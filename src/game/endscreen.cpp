// The end screen, mode 6.

#include "game/game.h"

#include "core/input.h"
#include "core/state.h"
#include "raster/draw.h"

//
// EndScreen: the quitting button may still be held when it comes up; only a
// fresh press with nothing held from before ends the game.
//
void EndScreen()
{
    if ((count / 20) % 2 == 0) {
        TextPrintf("THANKS FOR PLAYING");
        s_drawtext(80, 120, 15);
    }
    TextPrintf("PRESS ANY KEY TO EXIT...");
    s_drawtext(120, 222, 15);
    // The third line of the end screen has always been empty.
    DrawRect(0, 0, 320, 30, 15);
    DrawRect(60, 100, 260, 150, 15);
    if (buttonpressed == 1)
        GameLoopEnabled = 0;
}
