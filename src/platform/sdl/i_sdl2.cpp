// The desktop's window, as far as the SDL 1.2 interface cannot tell it.
//
// The game speaks SDL 1.2, which Debian provides through sdl12-compat on top
// of SDL 2. SDL 1.2 knows nothing of the area a desktop leaves to windows
// (the screen less its panels), of the frame a window manager puts around a
// window, of a window's smallest size or of its place on the screen. SDL 2
// does, so these few questions are asked of it directly, through the library
// sdl12-compat has already loaded. Where it is not there (a real SDL 1.2),
// each answer says so and the caller keeps to what SDL 1.2 offers.

#include "platform/i_desktop.h"

#include <dlfcn.h>

namespace {

struct Rect2 {
    int x, y, w, h;
};
struct Window2;

int (*usablebounds)(int display, Rect2 *r);
Window2 *(*windowfromid)(uint32_t id);
int (*bordersize)(Window2 *w, int *top, int *left, int *bottom, int *right);
void (*setminimumsize)(Window2 *w, int minw, int minh);
void (*setposition)(Window2 *w, int x, int y);
void *(*windowsurface)(Window2 *w);
int (*updatewindowsurface)(Window2 *w);

// The start of SDL 2's SDL_Surface and SDL_PixelFormat, as far as read here.
struct Format2 {
    uint32_t format;
    void *palette;
    uint8_t bitsperpixel, bytesperpixel, padding[2];
    uint32_t rmask, gmask, bmask, amask;
};
struct Surface2 {
    uint32_t flags;
    Format2 *format;
    int w, h, pitch;
    void *pixels;
};

bool Linked()
{
    static bool tried, found;
    if (tried)
        return found;
    tried = true;
    void *lib = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return false;
    usablebounds =
        reinterpret_cast<decltype(usablebounds)>(dlsym(lib, "SDL_GetDisplayUsableBounds"));
    windowfromid = reinterpret_cast<decltype(windowfromid)>(dlsym(lib, "SDL_GetWindowFromID"));
    bordersize = reinterpret_cast<decltype(bordersize)>(dlsym(lib, "SDL_GetWindowBordersSize"));
    setminimumsize =
        reinterpret_cast<decltype(setminimumsize)>(dlsym(lib, "SDL_SetWindowMinimumSize"));
    setposition = reinterpret_cast<decltype(setposition)>(dlsym(lib, "SDL_SetWindowPosition"));
    windowsurface = reinterpret_cast<decltype(windowsurface)>(dlsym(lib, "SDL_GetWindowSurface"));
    updatewindowsurface =
        reinterpret_cast<decltype(updatewindowsurface)>(dlsym(lib, "SDL_UpdateWindowSurface"));
    found = usablebounds && windowfromid && bordersize && setminimumsize && setposition;
    return found;
}

// The game's one window. sdl12-compat makes a single SDL 2 window, but may
// make it again on a change of mode, under a new number.
Window2 *GameWindow()
{
    if (!Linked())
        return nullptr;
    for (uint32_t id = 1; id < 64; id++)
        if (Window2 *w = windowfromid(id))
            return w;
    return nullptr;
}

} // namespace

bool I_UsableArea(I_Area &a)
{
    Rect2 r;
    if (!Linked() || usablebounds(0, &r) != 0 || r.w <= 0 || r.h <= 0)
        return false;
    a = {r.x, r.y, r.w, r.h};
    return true;
}

bool I_WindowFrame(I_Frame &f)
{
    Window2 *w = GameWindow();
    return w && bordersize(w, &f.top, &f.left, &f.bottom, &f.right) == 0;
}

void I_SetWindowMinimum(int w, int h)
{
    if (Window2 *win = GameWindow())
        setminimumsize(win, w, h);
}

void I_PlaceWindow(int x, int y)
{
    if (Window2 *win = GameWindow())
        setposition(win, x, y);
}

//
// SDL's software renderer draws into the window's surface and shows it with
// SDL_UpdateWindowSurface; the picture, already scaled to the window, is
// written there directly rather than into SDL 1.2's surface, from which the
// compatibility layer would copy it into a texture (converting it), clear
// the window and copy the texture back (converting it again). With any other
// renderer the window's surface is not to be touched.
//
bool I_WindowPixels(I_Pixels &p)
{
    if (!I_SoftwareWindow() || !windowsurface || !updatewindowsurface)
        return false;
    Window2 *win = GameWindow();
    auto *s = win ? static_cast<Surface2 *>(windowsurface(win)) : nullptr;
    if (!s || !s->pixels || !s->format || s->format->bytesperpixel != 4 ||
        s->format->rmask != 0xff0000 || s->format->gmask != 0xff00 || s->format->bmask != 0xff)
        return false;
    p = {static_cast<uint8_t *>(s->pixels), s->w, s->h, s->pitch};
    return true;
}

void I_ShowWindowPixels()
{
    if (Window2 *win = GameWindow())
        updatewindowsurface(win);
}
