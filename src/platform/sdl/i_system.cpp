// System services on SDL shared by the desktop and the console: shutdown,
// errors, the pointer and the data folder. The start-up and the frame loop
// differ: i_desktop.cpp, console/i_system_console.cpp.

#include "platform/i_system.h"

#include "platform/i_desktop.h"

#include <SDL.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

bool i_nodelay = false;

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

void I_Hold(int ms)
{
    if (ms > 0 && SDL_GetVideoSurface())
        SDL_Delay(ms);
}

static bool HasSounds(const std::string &dir)
{
    return access((dir + "/Click.wav").c_str(), R_OK) == 0;
}

//
// The game reads its sound files from the working directory. Run from
// anywhere, it moves to where they are: $WIREKEEP_DATA, the installed data
// folder next to the binary, or the build tree's. A package that may be
// unpacked anywhere has neither of the last two compiled in (empty).
//
static std::string startdir = ".";

const char *I_StartDir()
{
    return startdir.c_str();
}

void I_FindDataDir(const char *argv0)
{
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)))
        startdir = cwd;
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
        if (!dir.empty() && HasSounds(dir)) {
            if (chdir(dir.c_str()) == 0)
                return;
        }
    }
}
