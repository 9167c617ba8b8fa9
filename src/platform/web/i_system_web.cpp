// System services in a web page: the mixer's start-up, the sound files in the
// page's own file system, and the frame loop driven by the browser.

#include "platform/i_mixer.h"
#include "platform/i_pace.h"
#include "platform/i_system.h"

#include <SDL.h>
#include <cstdlib>
#include <emscripten.h>
#include <unistd.h>

bool i_nodelay = false;

int I_Init()
{
    // The page draws and reads the keyboard itself; SDL brings only the mixer.
    return SDL_Init(SDL_INIT_AUDIO);
}

// A page's audio is the browser's; the page says itself when it is held.
bool I_PlayOnWithoutSound(const char *why)
{
    return false;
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

void I_Hold(int ms)
{}

bool I_QuitRequested()
{
    return false; // closing the tab ends everything at once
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
// the passes that are due, paced by deadline as on the desktop (i_pace.h).
//
static bool (*looppass)();
static FramePacer pacer;

static const double slack = 2.0; // ms early that still counts as due
static const int maxpasses = 4;  // passes at most per display refresh, at 1x

// The page pauses the game (its pause key and button, a hidden page, focus
// lost) by setting Module.wkPaused; it draws the pause picture itself.
EM_JS(int, WebPaused, (), { return Module.wkPaused ? 1 : 0; });
// A game watched from a link may run 2, 4 or 8 times as fast
// (Module.wkSpeed): more frames back to back at each display refresh, each
// one the same frame as at 1x.
EM_JS(int, WebSpeed, (), { return Module.wkSpeed > 1 ? Module.wkSpeed : 1; });

static void Tick()
{
    double now = emscripten_get_now();
    if (WebPaused()) {
        // No passes while paused; then the deadline starts again from now.
        pacer.Start(now);
        return;
    }
    pacer.Resync(now);
    const int speed = WebSpeed();
    for (int n = 0; n < maxpasses * speed && now + slack >= pacer.due; n++) {
        pausems = 0;
        if (!looppass()) {
            // As when main returns on the desktop: exit runs the exit hook,
            // which closes the audio and stops the music.
            emscripten_cancel_main_loop();
            exit(0);
        }
        pacer.Advance(pausems, speed);
    }
}

void I_FrameLoop(bool (*pass)())
{
    looppass = pass;
    pacer.Start(emscripten_get_now());
    emscripten_set_main_loop(Tick, 0, 1); // does not return
}
