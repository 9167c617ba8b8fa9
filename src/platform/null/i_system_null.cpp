// The null platform's system services: nothing to bring up, no pause, no
// window to close. It serves the replay tool where no SDL is at hand (the
// replay tool built for node); the frame stays in memory, where the tool
// reads it.

#include "platform/i_headless.h"
#include "platform/i_system.h"

bool i_nodelay = true;

int I_Init()
{
    return 0;
}

const char *I_GetError()
{
    return "no error";
}

void I_Quit()
{}

void I_ShowCursor(int show)
{}

void I_Sleep(int ms)
{}

void I_Hold(int ms)
{}

bool I_QuitRequested()
{
    return false;
}

//
// I_FindDataDir: the null mixer never reads a sound file, so the working
// directory is left where it is.
//
void I_FindDataDir(const char *argv0)
{}

void I_FrameLoop(bool (*pass)())
{
    while (pass()) {
    }
}

//
// I_UseSDLVideo: there is no SDL here to show frames on.
//
bool I_UseSDLVideo()
{
    return false;
}
