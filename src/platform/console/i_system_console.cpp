// The console's start-up and frame loop: SDL as it is, and the frame's
// pause as the plain delay it always was.

#include "platform/i_display.h"
#include "platform/i_mixer.h"
#include "platform/i_system.h"

#include <SDL.h>

int I_Init()
{
    Uint32 video = I_VideoNeedsSDL() ? SDL_INIT_VIDEO : 0;
    return SDL_Init(SDL_INIT_AUDIO | video | SDL_INIT_JOYSTICK);
}

// The console has its sound chip; a device that will not open is a fault,
// and the game stops as it always has.
bool I_PlayOnWithoutSound(const char *why)
{
    return false;
}

// On the console the frame's own work makes up the rest of the frame, so the
// pause is the plain delay it always was.
void I_Sleep(int ms)
{
    if (!i_nodelay)
        SDL_Delay(ms);
}

void I_FrameLoop(bool (*pass)())
{
    while (pass()) {
    }
}
