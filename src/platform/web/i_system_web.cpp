// System services in a web page: the mixer's start-up, the sound files in the
// page's own file system, and the frame loop driven by the browser.

#include "platform/i_system.h"

#include <SDL.h>
#include <emscripten.h>
#include <cstdlib>
#include <unistd.h>

bool i_nodelay = false;

int I_Init()
{
    // The page draws and reads the keyboard itself; SDL brings only the mixer.
    return SDL_Init(SDL_INIT_AUDIO);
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
    // The pointer belongs to the page (the fullscreen button, the links).
}

//
// A page may not block, so the pause a frame asks for is only noted here;
// the frame loop below waits for it between the browser's frames.
//
static int pausems;

void I_Sleep(int ms)
{
    if (!i_nodelay)
        pausems = ms;
}

bool I_QuitRequested()
{
    return false;  // closing the tab ends everything at once
}

//
// I_FindDataDir: the build packs the sound files into /data of the page's
// file system.
//
void I_FindDataDir(const char *argv0)
{
    if (chdir("/data") != 0)
        emscripten_log(EM_LOG_WARN, "wirekeep: no /data folder, playing without sound files");
}

//
// The frame loop. The browser calls Tick once per display refresh; Tick runs
// the passes that are due. A frame lasts the pause it asked for plus 13.3 ms,
// the console's own work on a frame (so a pause of 20 ms gives 30 frames a
// second), and the next frame is due one period after the last one was due,
// so the rate does not drift with the display's. After a stall (a hidden tab,
// a slow machine) the loop starts again from now instead of racing to catch up.
//
static bool (*looppass)();
static double due;

static const double consolework = 40.0 / 3.0;  // ms
static const double slack = 2.0;                // ms early that still counts as due
static const double stall = 250.0;              // ms late that counts as a stall
static const int maxpasses = 4;                 // passes at most per display refresh

static void Tick()
{
    double now = emscripten_get_now();
    if (now - due > stall)
        due = now;
    for (int n = 0; n < maxpasses && now + slack >= due; n++) {
        pausems = 0;
        if (!looppass()) {
            // As when main returns on the desktop: exit runs the exit hook,
            // which closes the audio and stops the music.
            emscripten_cancel_main_loop();
            exit(0);
        }
        due += pausems + consolework;
    }
}

void I_FrameLoop(bool (*pass)())
{
    looppass = pass;
    due = emscripten_get_now();
    emscripten_set_main_loop(Tick, 0, 1);  // does not return
}
