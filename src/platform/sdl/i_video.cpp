// The desktop's display: the game's 320 x 240 picture of palette indices.
//
// The window (or the whole screen) can have any size: the picture is shown at
// the largest whole factor that fits, centred on black, with square pixels,
// and the scaling is done here so that it is the same in a window, a resized
// window and full screen. The console's display is console/i_video_console.cpp.

#include "platform/i_video.h"
#include "platform/i_desktop.h"
#include "platform/i_display.h"
#include "platform/i_file.h"
#include "platform/i_fit.h"
#include "platform/i_mixer.h"
#include "platform/sdl/sdl_display.h"

#include <SDL.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>
#ifdef WIREKEEP_X11
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#endif

// The desktop's video driver starts SDL's video; the null one (null/) does not.
bool I_VideoNeedsSDL()
{
    return true;
}

static SDL_Surface *screen;

int i_scale;
bool i_fullscreen;

static int desktopw, desktoph; // the screen's size before the first mode was set
static int windowscale = 3;
static uint8_t rgbpalette[768];
static uint32_t colour[256]; // the palette in the surface's pixel format
static uint32_t dimmed[256]; // the same at half brightness, behind "PAUSED"
static uint8_t lastframe[I_FRAMESIZE];
static bool haveframe;

static int MaxScale()
{
    return I_ScaleLimit(desktopw, desktoph);
}

static void MapPalette()
{
    if (!screen)
        return;
    for (int i = 0; i < 256; i++) {
        const uint8_t *c = &rgbpalette[3 * i];
        colour[i] = SDL_MapRGB(screen->format, c[0], c[1], c[2]);
        dimmed[i] = SDL_MapRGB(screen->format, c[0] / 3, c[1] / 3, c[2] / 3);
    }
}

#ifdef WIREKEEP_X11
//
// The window manager is told the largest size the window may take. A resize
// (up to 32767 x 32767) reaches SDL before the game hears of it, and SDL and
// the renderer behind it size their buffers from it at once: past what they
// can hold they crash, so such a size must never be offered at all.
//
static void LimitWindowSize()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    Window win = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    XSizeHints *hints = XAllocSizeHints();
    if (!win || !hints)
        return;
    long supplied = 0;
    XGetWMNormalHints(info.info.x11.display, win, hints, &supplied);
    I_Size max = I_FitWindow(INT_MAX, INT_MAX, desktopw, desktoph);
    hints->flags |= PMaxSize;
    hints->max_width = max.w;
    hints->max_height = max.h;
    XSetWMNormalHints(info.info.x11.display, win, hints);
    XFlush(info.info.x11.display);
    XFree(hints);
}
#else
static void LimitWindowSize()
{}
#endif

// The window is never smaller than the picture at one pixel per pixel.
static const int MINW = I_FRAMEW, MINH = I_FRAMEH;
static int windoww, windowh; // the window's size, kept through full screen

static bool SetMode(int w, int h)
{
    Uint32 flags = SDL_SWSURFACE | (i_fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    SDL_Surface *s = SDL_SetVideoMode(w, h, 32, flags);
    if (!s)
        return false;
    screen = s;
    if (!i_fullscreen) {
        windoww = w;
        windowh = h;
        // Full screen grabs the pointer; a window must let it go again, or
        // the title bar and the other windows cannot be reached.
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        I_SetWindowMinimum(MINW, MINH);
        LimitWindowSize();
    }
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    MapPalette();
    return true;
}

// The window's size at the chosen scale, or the whole screen, each held to
// what the renderer takes.
static bool SetChosenMode()
{
    I_Size size =
        i_fullscreen && desktopw > 0
            ? I_FitWindow(desktopw, desktoph, I_MAXWINDOWSIDE, I_MAXWINDOWSIDE)
            : I_FitWindow(I_FRAMEW * windowscale, I_FRAMEH * windowscale, desktopw, desktoph);
    return SetMode(size.w, size.h);
}

//
// The default scale: the largest whole factor at which the window, its frame
// included, fits the area the desktop leaves to windows (the screen less its
// panels). The frame is known only once the window is shown, so the window
// is shown at the factor that fits without one, then made smaller if the
// frame does not fit as well, and placed in the middle of that area.
//
static int FitScale(const I_Area &a, const I_Frame &f)
{
    int fw = (a.w - f.left - f.right) / I_FRAMEW, fh = (a.h - f.top - f.bottom) / I_FRAMEH;
    int s = fw < fh ? fw : fh;
    return s < 1 ? 1 : s;
}

// The window manager places a new window as it sees fit when it takes the
// window on, which may come after the game placed it; it has when it hands
// the window the focus, or after a second at the most.
static void PlaceWindow(int x, int y)
{
    for (int tries = 0; tries < 50 && !(SDL_GetAppState() & SDL_APPINPUTFOCUS); tries++) {
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    I_PlaceWindow(x, y);
}

static void FitDefaultWindow()
{
    I_Area a;
    I_Frame f = {0, 0, 0, 0};
    if (i_fullscreen || !I_UsableArea(a))
        return;
    // The window manager frames a new window a moment after it is shown.
    for (int tries = 0; tries < 25 && !I_WindowFrame(f); tries++) {
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    int s = FitScale(a, f);
    if (s < windowscale) {
        windowscale = s;
        SetChosenMode();
    }
    int w = I_FRAMEW * windowscale + f.left + f.right,
        h = I_FRAMEH * windowscale + f.top + f.bottom;
    PlaceWindow(a.x + (a.w - w) / 2 + f.left, a.y + (a.h - h) / 2 + f.top);
}

bool I_SetVideoMode()
{
    SDL_WM_SetCaption("Wirekeep", "Wirekeep");
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (info && desktopw == 0) {
        desktopw = info->current_w;
        desktoph = info->current_h;
    }
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof(driver));
    bool fitdefault = false;
    if (strcmp(driver, "dummy") == 0) {
        // Nobody sees the dummy driver's window: the picture at its own size.
        windowscale = 1;
        i_fullscreen = false;
    } else if (i_scale > 0) {
        windowscale = i_scale;
        int max = MaxScale();
        if (windowscale > max) {
            fprintf(stderr, "wirekeep: scale %d does not fit the %d x %d screen; using %d\n",
                    i_scale, desktopw, desktoph, max);
            windowscale = max;
        }
    } else {
        I_Area a;
        windowscale = I_UsableArea(a) ? FitScale(a, {0, 0, 0, 0}) : MaxScale();
        if (windowscale > 3)
            windowscale = 3;
        fitdefault = true;
    }
    if (!SetChosenMode())
        return false;
    if (fitdefault)
        FitDefaultWindow();
    return true;
}

void I_SetPalette(const uint8_t *rgb)
{
    memcpy(rgbpalette, rgb, sizeof(rgbpalette));
    MapPalette();
}

//
// The pause picture's and the volume's words in a 5 x 7 font of their own:
// the game's font belongs to the game, and neither is any part of it.
//
struct Glyph {
    char c;
    const char *rows[7];
};
// clang-format off
static const Glyph glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};
// clang-format on

// What is drawn over the shown copy of the picture, by pixel of the 320 x 240 picture.
enum { OVER_NONE, OVER_WHITE, OVER_BLACK };

// Marks text in white, size times the font's size, from (x0, y0).
static void MarkText(uint8_t *mask, const char *text, int x0, int y0, int size)
{
    for (int g = 0; text[g]; g++) {
        for (const Glyph &glyph : glyphs) {
            if (glyph.c != text[g])
                continue;
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++) {
                    if (glyph.rows[row][col] != '#')
                        continue;
                    for (int dy = 0; dy < size; dy++)
                        for (int dx = 0; dx < size; dx++)
                            mask[(y0 + row * size + dy) * I_FRAMEW + x0 + g * 6 * size +
                                 col * size + dx] = OVER_WHITE;
                }
        }
    }
}

static int TextWidth(const char *text, int size)
{
    return ((int)strlen(text) * 6 - 1) * size;
}

// "PAUSED", three times the font's size, in the middle; under it which button goes on.
static void MarkPaused(uint8_t *mask)
{
    MarkText(mask, "PAUSED", (I_FRAMEW - TextWidth("PAUSED", 3)) / 2, (I_FRAMEH - 7 * 3) / 2, 3);
    MarkText(mask, "PRESS START", (I_FRAMEW - TextWidth("PRESS START", 2)) / 2, 140, 2);
}

static void MarkRect(uint8_t *mask, int x1, int y1, int x2, int y2, uint8_t what)
{
    for (int y = y1; y < y2; y++)
        memset(&mask[y * I_FRAMEW + x1], what, (size_t)(x2 - x1));
}

//
// The volume: "VOL" and a bar filled to the mixer's level, on black, low in
// the picture, for a second after a volume button.
//
static double volumeuntil; // ms on the monotonic clock
static bool volumeshown;   // in the picture last presented

void I_ShowVolume()
{
    volumeuntil = I_NowMs() + 1000;
}

void I_RefreshVolume()
{
    if (volumeshown && I_NowMs() >= volumeuntil)
        I_Present(i_pausereasons != 0);
}

static void MarkVolume(uint8_t *mask, int level)
{
    MarkRect(mask, 60, 196, 260, 226, OVER_BLACK);
    MarkText(mask, "VOL", 68, 204, 2);
    MarkRect(mask, 110, 202, 252, 220, OVER_WHITE);
    MarkRect(mask, 111, 203, 251, 219, OVER_BLACK);
    MarkRect(mask, 112, 204, 112 + level * 138 / 127, 218, OVER_WHITE);
}

//
// WIREKEEP_DEBUG=1 reports when the first frame was shown, by the wall clock,
// so that a script that noted when it started the game can tell how long the
// player waited for a picture.
//
static void ReportFirstFrame()
{
    static bool reported;
    if (reported || !getenv("WIREKEEP_DEBUG"))
        return;
    reported = true;
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    fprintf(stderr, "wirekeep: first frame shown at %lld.%06ld s\n", (long long)t.tv_sec,
            t.tv_nsec / 1000);
}

//
// Present: the last frame at the largest whole factor that fits, centred.
// Paused, it is dimmed with "PAUSED" over it, and the volume shows after a
// volume button; only the copy shown here changes, never the game's frame
// buffer.
//
void I_Present(bool paused)
{
    if (!screen || !haveframe)
        return;
    static uint8_t mask[I_FRAMESIZE];
    memset(mask, 0, sizeof(mask));
    if (paused)
        MarkPaused(mask);
    volumeshown = I_NowMs() < volumeuntil;
    if (volumeshown)
        MarkVolume(mask, I_VolumeLevel());
    const uint32_t *lut = paused ? dimmed : colour;
    const uint32_t over[3] = {0, colour[15], colour[0]};

    int w = screen->w, h = screen->h;
    int f = I_PictureFactor(w, h);
    int ox = (w - I_FRAMEW * f) / 2, oy = (h - I_FRAMEH * f) / 2;
    // What of the picture falls inside a window smaller than it.
    int sx0 = ox < 0 ? -ox : 0, sy0 = oy < 0 ? -oy : 0;
    int cols = I_FRAMEW * f - sx0, rows = I_FRAMEH * f - sy0;
    if (cols > w)
        cols = w;
    if (rows > h)
        rows = h;
    int dx = ox < 0 ? 0 : ox, dy = oy < 0 ? 0 : oy;

    // One scaled row, as wide as any factor the window allows.
    static std::vector<uint32_t> line;
    line.resize(static_cast<size_t>(I_FRAMEW) * f);
    // The window's own pixels where it has them at this size (black around
    // the picture once for each new surface), else SDL 1.2's surface.
    // A new surface may be given the old one's memory, so it is known by its
    // size and pitch as well.
    static I_Pixels cleared;
    I_Pixels direct;
    bool own = I_WindowPixels(direct) && direct.w == w && direct.h == h;
    if (own && (cleared.pixels != direct.pixels || cleared.w != direct.w || cleared.h != direct.h ||
                cleared.pitch != direct.pitch)) {
        for (int y = 0; y < h; y++)
            memset(direct.pixels + (size_t)y * direct.pitch, 0, (size_t)w * 4);
        cleared = direct;
    }
    if (!own && SDL_LockSurface(screen) != 0)
        return;
    uint8_t *pixels = own ? direct.pixels : static_cast<uint8_t *>(screen->pixels);
    int pitch = own ? direct.pitch : screen->pitch;
    for (int y = 0; y < I_FRAMEH; y++) {
        int first = y * f, last = first + f; // rows of the scaled picture
        if (last <= sy0 || first >= sy0 + rows)
            continue;
        const uint8_t *src = &lastframe[y * I_FRAMEW];
        const uint8_t *m = &mask[y * I_FRAMEW];
        for (int x = 0; x < I_FRAMEW; x++) {
            uint32_t c = m[x] ? over[m[x]] : lut[src[x]];
            for (int k = 0; k < f; k++)
                line[x * f + k] = c;
        }
        for (int r = first; r < last; r++) {
            if (r < sy0 || r >= sy0 + rows)
                continue;
            uint8_t *dst = pixels + (size_t)(dy + r - sy0) * pitch + (size_t)dx * 4;
            memcpy(dst, &line[sx0], (size_t)cols * 4);
        }
    }
    if (own) {
        I_ShowWindowPixels();
    } else {
        SDL_UnlockSurface(screen);
        SDL_Flip(screen);
    }
    ReportFirstFrame();
}

void I_FinishUpdate(const uint8_t *buf)
{
    memcpy(lastframe, buf, sizeof(lastframe));
    haveframe = true;
    // A pause asked for during this frame's poll shows already.
    I_Present(i_pausereasons != 0);
}

//
// Back from full screen the window has the size it had before, in the middle
// of the desktop's free area rather than wherever the full screen left it.
//
static bool SetToggledMode()
{
    if (i_fullscreen)
        return SetChosenMode();
    int w = windoww > 0 ? windoww : I_FRAMEW * windowscale,
        h = windowh > 0 ? windowh : I_FRAMEH * windowscale;
    if (!SetMode(w, h))
        return false;
    I_Area a;
    I_Frame f = {0, 0, 0, 0};
    if (I_UsableArea(a)) {
        I_WindowFrame(f);
        PlaceWindow(a.x + (a.w - w - f.left - f.right) / 2 + f.left,
                    a.y + (a.h - h - f.top - f.bottom) / 2 + f.top);
    }
    return true;
}

void I_ToggleFullscreen()
{
    i_fullscreen = !i_fullscreen;
    if (!SetToggledMode()) {
        i_fullscreen = !i_fullscreen;
        SetToggledMode();
    }
    I_Present(i_pausereasons != 0);
}

//
// I_ResizeWindow: a window manager may ask for any size up to 32767 x 32767;
// the window takes what the screen shows and the renderer can draw, and a
// size it cannot have leaves the old one.
//
void I_ResizeWindow(int w, int h)
{
    if (i_fullscreen || w <= 0 || h <= 0)
        return;
    // Held at its smallest where the window manager lets it go smaller, and
    // at what the screen and the renderer take.
    I_Size size = I_FitWindow(w < MINW ? MINW : w, h < MINH ? MINH : h, desktopw, desktoph);
    if (!SetMode(size.w, size.h)) {
        fprintf(stderr, "wirekeep: can't make the window %d x %d: %s\n", size.w, size.h,
                SDL_GetError());
        SetChosenMode();
    }
    I_Present(i_pausereasons != 0);
}

//
// I_SaveScreenshot: F12 writes the picture as it was last shown, never the
// pause picture, into $XDG_PICTURES_DIR or else the folder the game was
// started from, named with the date and time.
//
bool I_SaveScreenshot()
{
    if (!haveframe)
        return false;
    std::string dir = I_StartDir();
    if (const char *p = getenv("XDG_PICTURES_DIR"); p && *p)
        dir = p[0] == '/' ? std::string(p) : dir + "/" + p;
    char stamp[32];
    time_t now = time(nullptr);
    strftime(stamp, sizeof(stamp), "%Y-%m-%d_%H-%M-%S", localtime(&now));
    std::string path = dir + "/wirekeep_" + stamp + ".png";
    for (int n = 2; access(path.c_str(), F_OK) == 0; n++)
        path = dir + "/wirekeep_" + stamp + "_" + std::to_string(n) + ".png";
    std::string why = I_WriteOutput(path, [](const std::string &name) {
        return I_WritePNG(name.c_str(), lastframe, I_FRAMEW, I_FRAMEH, rgbpalette);
    });
    if (!why.empty()) {
        fprintf(stderr, "wirekeep: no screenshot: %s\n", I_Printable(why).c_str());
        return false;
    }
    printf("wirekeep: screenshot %s\n", I_Printable(path).c_str());
    fflush(stdout);
    return true;
}
