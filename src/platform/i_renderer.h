// Which of SDL's renderers the desktop asks for, decided before SDL starts,
// apart from SDL and the X server so that the tests can try every case.
#pragma once
#include <cstring>

// The environment the choice reads; a null pointer is a variable not set.
struct I_RendererEnv {
    const char *renderdriver; // SDL_RENDER_DRIVER
    const char *fbaccel;      // SDL_FRAMEBUFFER_ACCELERATION
    const char *videodriver;  // SDL_VIDEODRIVER
    const char *display;      // DISPLAY
    const char *glsoftware;   // LIBGL_ALWAYS_SOFTWARE
};

//
// Whether to name SDL's software renderer (drawing into the window through X
// shared memory): only where OpenGL would be Mesa's software rasteriser
// anyway, that is on an X server with no graphics card behind it or with
// Mesa told to draw in software. The player's own choice of renderer always
// wins, and another video driver than X's is left alone. servercard asks the
// X server, a connection of its own: it is asked only when the answer
// matters.
//
inline bool I_WantSoftwareRenderer(const I_RendererEnv &e, bool (*servercard)())
{
    auto set = [](const char *v) { return v && *v; };
    if (set(e.renderdriver) || set(e.fbaccel))
        return false;
    if (set(e.videodriver) ? strcmp(e.videodriver, "x11") != 0 : !set(e.display))
        return false;
    if (set(e.glsoftware) && strcmp(e.glsoftware, "0") != 0 && strcmp(e.glsoftware, "false") != 0)
        return true;
    return !servercard();
}
