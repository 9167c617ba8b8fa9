// Pads SDL does not know.
//
// The game has the compatibility layer show pads as SDL 2's game
// controllers (SDL12COMPAT_USE_GAME_CONTROLLERS, i_desktop.cpp), so that A,
// B, START and the d-pad sit where the player expects on any pad SDL has a
// mapping for. The layer lists no other joystick at all: a handheld's own
// buttons, where neither SDL's database nor the port manager's mapping
// (SDL_GAMECONTROLLERCONFIG) names them, would give the game no controls.
// Such a joystick is given a plain layout here instead, through the SDL 2
// the layer has loaded, before the layer lists the pads.

#include "platform/i_padlayout.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

void I_DefaultPadMapping(char *out, int size, const char *guid, const char *name, int buttons,
                         int hats, int axes)
{
    static const char *const names[8] = {"a",    "b",    "x", "y", "leftshoulder", "rightshoulder",
                                         "back", "start"};
    char clean[64];
    int n = 0;
    for (const char *c = name ? name : ""; *c && n < (int)sizeof(clean) - 1; c++)
        if (*c != ',')
            clean[n++] = *c;
    clean[n] = 0;
    int at = snprintf(out, size, "%s,%s,", guid, n ? clean : "Unknown pad");
    auto add = [&](const char *field) {
        if (at >= 0 && at < size)
            at += snprintf(out + at, size - at, "%s,", field);
    };
    char field[32];
    for (int b = 0; b < 8 && b < buttons; b++) {
        snprintf(field, sizeof(field), "%s:b%d", names[b], b);
        add(field);
    }
    if (hats > 0) {
        add("dpup:h0.1");
        add("dpright:h0.2");
        add("dpdown:h0.4");
        add("dpleft:h0.8");
    }
    if (axes >= 2) {
        add("leftx:a0");
        add("lefty:a1");
    }
}

namespace {

struct Guid2 {
    uint8_t data[16];
};
struct Joystick2;

struct Sdl2Joysticks {
    int (*initsubsystem)(uint32_t flags);
    int (*numjoysticks)();
    int (*isgamecontroller)(int device);
    Guid2 (*deviceguid)(int device);
    void (*guidstring)(Guid2 guid, char *out, int size);
    const char *(*nameforindex)(int device);
    Joystick2 *(*open)(int device);
    void (*close)(Joystick2 *joy);
    int (*numbuttons)(Joystick2 *joy);
    int (*numhats)(Joystick2 *joy);
    int (*numaxes)(Joystick2 *joy);
    int (*addmapping)(const char *mapping);

    template <typename F> bool Find(void *lib, F &f, const char *name)
    {
        f = reinterpret_cast<F>(dlsym(lib, name));
        return f != nullptr;
    }
    bool Load()
    {
        void *lib = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return lib && Find(lib, initsubsystem, "SDL_InitSubSystem") &&
               Find(lib, numjoysticks, "SDL_NumJoysticks") &&
               Find(lib, isgamecontroller, "SDL_IsGameController") &&
               Find(lib, deviceguid, "SDL_JoystickGetDeviceGUID") &&
               Find(lib, guidstring, "SDL_JoystickGetGUIDString") &&
               Find(lib, nameforindex, "SDL_JoystickNameForIndex") &&
               Find(lib, open, "SDL_JoystickOpen") && Find(lib, close, "SDL_JoystickClose") &&
               Find(lib, numbuttons, "SDL_JoystickNumButtons") &&
               Find(lib, numhats, "SDL_JoystickNumHats") &&
               Find(lib, numaxes, "SDL_JoystickNumAxes") &&
               Find(lib, addmapping, "SDL_GameControllerAddMapping");
    }
};

} // namespace

void I_LayOutUnknownPads()
{
    static Sdl2Joysticks sdl2;
    static bool tried, held;
    if (!tried) {
        tried = true;
        // SDL 2's controller part: its joysticks and their mappings.
        held = sdl2.Load() && sdl2.initsubsystem(0x200 | 0x2000) == 0;
    }
    if (!held)
        return;
    for (int i = 0; i < sdl2.numjoysticks(); i++) {
        if (sdl2.isgamecontroller(i))
            continue;
        Joystick2 *joy = sdl2.open(i);
        if (!joy)
            continue;
        int buttons = sdl2.numbuttons(joy), hats = sdl2.numhats(joy), axes = sdl2.numaxes(joy);
        sdl2.close(joy);
        // Fewer than four buttons is no pad to play with (a power button, a
        // lid or a motion sensor listed as a joystick), and would only
        // stand before the real one as the first pad.
        if (buttons < 4)
            continue;
        char guid[33];
        sdl2.guidstring(sdl2.deviceguid(i), guid, sizeof(guid));
        // SDL 2.24 and later put a checksum of the pad's name in the GUID's
        // bytes 2 and 3 (zero before), and a mapping given with it there is
        // not found again (SDL 2.26); with zeros it is, for this pad only.
        memset(guid + 4, '0', 4);
        char mapping[512];
        I_DefaultPadMapping(mapping, sizeof(mapping), guid, sdl2.nameforindex(i), buttons, hats,
                            axes);
        if (sdl2.addmapping(mapping) >= 0)
            fprintf(stderr, "wirekeep: pad %d (%s) has no controller mapping; given %s\n", i, guid,
                    mapping);
    }
}
