// The headless build's way to the SDL display, for the tests that cover it.

#include "platform/i_desktop.h"
#include "platform/i_display.h"
#include "platform/i_headless.h"
#include "platform/sdl/sdl_display.h"

#include <cstdlib>

static const I_Display sdldisplay = {SDLDisplay_Open, SDLDisplay_SetPalette, SDLDisplay_Show};

//
// I_UseSDLVideo: one screen pixel per game pixel, whatever the desktop's
// default scale, so that presenting costs no more than it must.
//
bool I_UseSDLVideo()
{
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 1);
    i_display = &sdldisplay;
    return true;
}

// The settings' window options mean nothing without a window.
int i_scale;
bool i_fullscreen;

//
// A headless program has no window of its own: nothing to toggle, resize,
// show again, draw the volume over or photograph. The desktop's event handling still links.
//
void I_ToggleFullscreen()
{}

void I_ResizeWindow(int w, int h)
{}

void I_Present(bool paused)
{}

void I_ShowVolume()
{}

void I_RefreshVolume()
{}

bool I_SaveScreenshot()
{
    return false;
}
