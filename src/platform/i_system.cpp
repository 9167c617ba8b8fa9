// System services on SDL: start-up, shutdown, the frame pause and the data folder.

#include "platform/i_system.h"

#include "platform/i_display.h"

#include <SDL.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

bool i_nodelay = false;

//
// Desktop windows show the 320 x 240 picture scaled up by a whole factor with
// square pixels. The compatibility layer does the scaling; these are only
// defaults, so its own settings in the environment still win.
//
static void SetDesktopDefaults()
{
    int scale = 3;
    if (const char *s = getenv("WIREKEEP_SCALE")) {
        int v = atoi(s);
        if (v >= 1 && v <= 8)
            scale = v;
    }
    char buf[8];
    snprintf(buf, sizeof(buf), "%d", scale);
    setenv("SDL12COMPAT_WINDOW_SCALING", buf, 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    // Gamepads then report the same button layout whatever their make.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}

//
// I_Init: without a window (the null video driver) SDL's video is never
// started; the controller and the mixer come up all the same.
//
int I_Init()
{
    SetDesktopDefaults();
    Uint32 video = I_VideoNeedsSDL() ? SDL_INIT_VIDEO : 0;
    return SDL_Init(SDL_INIT_AUDIO | video | SDL_INIT_JOYSTICK);
}

const char *I_GetError()
{
    return SDL_GetError();
}

void I_Quit()
{
    SDL_Quit();
}

void I_ShowCursor(int show)
{
    SDL_ShowCursor(show);
}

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

static bool HasSounds(const std::string &dir)
{
    return access((dir + "/Click.wav").c_str(), R_OK) == 0;
}

//
// The game reads its sound files from the working directory. Run from
// anywhere, it moves to where they are: $WIREKEEP_DATA, the installed data
// folder next to the binary, or the build tree's.
//
void I_FindDataDir(const char *argv0)
{
    if (const char *d = getenv("WIREKEEP_DATA")) {
        if (chdir(d) != 0)
            fprintf(stderr, "wirekeep: can't enter WIREKEEP_DATA %s\n", d);
        return;
    }
    if (HasSounds("."))
        return;

    std::string exedir;
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n > 0) {
        buf[n] = 0;
        exedir = buf;
    } else if (argv0) {
        exedir = argv0;
    }
    size_t slash = exedir.rfind('/');
    exedir = slash == std::string::npos ? "." : exedir.substr(0, slash);

    const std::string candidates[] = {
        exedir + "/../share/wirekeep",
        exedir + "/data",
        WIREKEEP_INSTALL_DATA_DIR,
        WIREKEEP_BUILD_DATA_DIR,
    };
    for (const std::string &dir : candidates) {
        if (HasSounds(dir)) {
            if (chdir(dir.c_str()) == 0)
                return;
        }
    }
}
