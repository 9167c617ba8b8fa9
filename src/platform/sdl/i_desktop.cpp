// The desktop's start-up and frame loop: SDL brought up with the
// compatibility layer's defaults, and the passes paced by deadline.

#include "platform/i_desktop.h"
#include "platform/i_display.h"
#include "platform/i_input.h"
#include "platform/i_mixer.h"
#include "platform/i_pace.h"
#include "platform/i_padlayout.h"
#include "platform/i_renderer.h"
#include "platform/i_system.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <string>
#ifdef WIREKEEP_X11
#include <X11/Xlib.h>
#endif

//
// The compatibility layer's own settings, as defaults only, so that the same
// settings in the environment still win: nearest-pixel scaling where it scales
// (a full screen of another size than the desktop's), no wait for the
// display's refresh (the frame loop keeps its own time, and FASTEST's 75
// frames a second would otherwise be held to the display's 60), and gamepads
// with the same button layout whatever their make. The window's size and the
// picture's scale are the platform's own (i_video.cpp): the layer's window
// scaling works only for windows that cannot be resized.
//
static bool Named(const char *var)
{
    const char *v = getenv(var);
    return v && *v;
}

// Whether the video driver was named here rather than by the player.
static bool x11bydefault;

#ifdef WIREKEEP_X11
//
// Whether the X server has a graphics card drawing OpenGL for its clients: it
// offers them direct rendering (DRI2 or DRI3), or is NVIDIA's own. A server
// without (Xvfb, a VNC server, a display forwarded over ssh) leaves OpenGL to
// Mesa's software rasteriser, which costs far more than the picture: tens of
// megabytes of compiler loaded, half a second before the first frame, and a
// fifth of a core to show 30 frames a second. Unknown (no display to ask)
// counts as a card.
//
static bool XServerRendersGL()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return true;
    int opcode, event, error;
    bool card = XQueryExtension(d, "DRI3", &opcode, &event, &error) ||
                XQueryExtension(d, "DRI2", &opcode, &event, &error) ||
                XQueryExtension(d, "NV-GLX", &opcode, &event, &error);
    XCloseDisplay(d);
    return card;
}
#else
static bool XServerRendersGL()
{
    return true;
}
#endif

//
// Without a card, or with Mesa told to draw in software, SDL's own software
// renderer shows the window: the picture, already at the window's size
// (i_video.cpp), goes to the X server as it is, through shared memory.
// With a card the renderer stays SDL's first choice, the card's.
//
static bool softwarewindow;

static void PreferSoftwareWithoutCard()
{
    I_RendererEnv env = {getenv("SDL_RENDER_DRIVER"), getenv("SDL_FRAMEBUFFER_ACCELERATION"),
                         getenv("SDL_VIDEODRIVER"), getenv("DISPLAY"),
                         getenv("LIBGL_ALWAYS_SOFTWARE")};
    if (!I_WantSoftwareRenderer(env, XServerRendersGL))
        return;
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    softwarewindow = true;
}

bool I_SoftwareWindow()
{
    return softwarewindow;
}

static void SetDesktopDefaults()
{
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "0", 0);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    // With an X display and no Wayland one, X it is: SDL would otherwise try
    // Wayland after an X server that does not answer, whose library then
    // prints its own complaint before ours.
    if (!Named("SDL_VIDEODRIVER") && Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        x11bydefault = true;
    }
    PreferSoftwareWithoutCard();
    // SDL 2 finds pads through udev's library where there is one. Without it
    // (a pared-down handheld firmware), SDL 2.0.14 still tears its udev part
    // down on the way out and crashes in SDL_Quit; told to do without udev,
    // it reads /dev/input itself, as the game's own watch on it does.
    if (void *udev = dlopen("libudev.so.1", RTLD_LAZY))
        dlclose(udev);
    else
        setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 0);
}

//
// With no display SDL either does not start its video or falls back to a
// driver nobody sees, and the game would run invisibly; unless such a driver
// was asked for by name, say which display could not be reached (or that
// none was named) and stop.
//
static void CheckDisplay(bool started)
{
    if (Named("SDL_VIDEODRIVER") && !x11bydefault)
        return;
    bool none = !started;
    if (started) {
        char driver[32] = "";
        SDL_VideoDriverName(driver, sizeof(driver));
        none = strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
    }
    if (!none)
        return;
    const char *why = started ? "no window would show on it" : SDL_GetError();
    if (Named("DISPLAY"))
        fprintf(stderr, "wirekeep: can't open display %s (%s)\n", getenv("DISPLAY"), why);
    else if (Named("WAYLAND_DISPLAY"))
        fprintf(stderr, "wirekeep: can't open Wayland display %s (%s)\n", getenv("WAYLAND_DISPLAY"),
                why);
    else
        fprintf(stderr, "no display: set DISPLAY, or SDL_VIDEODRIVER\n");
    exit(1);
}

//
// I_Init: without a window (the null video driver) SDL's video is never
// started; the controller and the mixer come up all the same. Sound comes up
// on its own, so that a machine without it still plays (I_PlayOnWithoutSound).
//
static std::string audiofailure;

//
// ALSA's library prints its own lines for a card that is not there, before
// SDL gives up on it; the game says it once instead, with SDL's reason, in
// every run (WIREKEEP_DEBUG's too: its reports are the game's, not ALSA's).
//
static void SilentAlsa(const char *file, int line, const char *function, int err, const char *fmt,
                       ...)
{}

static void QuietAlsa()
{
    void *lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib)
        return;
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    auto sethandler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (sethandler)
        sethandler(SilentAlsa);
}

int I_Init()
{
    SetDesktopDefaults();
    Uint32 video = I_VideoNeedsSDL() ? SDL_INIT_VIDEO : 0;
    I_LayOutUnknownPads();
    int r = SDL_Init(video | SDL_INIT_JOYSTICK);
    if (video)
        CheckDisplay(r == 0);
    QuietAlsa();
    if (r == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        audiofailure = SDL_GetError();
    return r;
}

//
// No sound device (none in a virtual machine or a remote session, a sound
// server that is down, a driver that will not open): the game plays on, and
// only nothing is heard. The game's sounds still happen and are reported as
// ever; the mixer just takes no part.
//
bool I_PlayOnWithoutSound(const char *why)
{
    fprintf(stderr, "wirekeep: no sound (%s); playing on in silence\n",
            audiofailure.empty() ? why : audiofailure.c_str());
    return true;
}

//
// On the desktop a frame's work takes almost nothing, so the pause a frame
// asks for is only noted here and the frame loop paces the passes by
// deadline (i_pace.h): SLOW 23.1, MEDIUM 30, FAST 42.9, FASTEST 75 frames a
// second. The replay tool (i_nodelay) runs the passes back to back.
//
static int pausems;

void I_Sleep(int ms)
{
    if (!i_nodelay)
        pausems = ms;
}

double I_NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Sleeps until the monotonic clock reads 'due' (ms), to the microsecond.
static void SleepUntil(double due)
{
    timespec t;
    t.tv_sec = (time_t)(due / 1000.0);
    t.tv_nsec = (long)((due - t.tv_sec * 1000.0) * 1e6);
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec++;
        t.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void I_FrameLoop(bool (*pass)())
{
    if (i_nodelay) {
        while (pass()) {
        }
        return;
    }
    // WIREKEEP_DEBUG=1 reports the passes run once a second, to measure the rate.
    bool report = getenv("WIREKEEP_DEBUG") != nullptr;
    double start = I_NowMs(), nextreport = start + 1000;
    unsigned long passes = 0;
    double worked = 0; // ms spent in the passes themselves
    FramePacer pacer;
    pacer.Start(start);
    for (;;) {
        if (i_pausereasons) {
            // No passes while paused: the window's events and the buttons
            // only, fifty times a second, then the deadline starts again
            // from now.
            while (i_pausereasons && !I_QuitRequested()) {
                SDL_Delay(20);
                I_PausedPoll();
            }
            // Closed while paused: the game ends at the frame it showed.
            if (I_QuitRequested())
                return;
            pacer.Start(I_NowMs());
        }
        pausems = 0;
        double began = I_NowMs();
        if (!pass())
            return;
        passes++;
        worked += I_NowMs() - began;
        if (report && I_NowMs() >= nextreport) {
            fprintf(stderr, "wirekeep: %lu passes in %.3f s, %.2f ms of work each\n", passes,
                    (I_NowMs() - start) / 1000, worked / passes);
            nextreport += 1000;
        }
        pacer.Advance(pausems);
        pacer.Resync(I_NowMs());
        SleepUntil(pacer.due);
    }
}
