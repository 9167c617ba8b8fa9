// Gamepads plugged in and pulled out while the game runs, played with SDL 2's
// virtual joystick beneath the compatibility layer. Each change is told to
// the platform with I_PadsChanged, as its watch on the system's input
// devices does, and handled by its event pump at the next update.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "testutil.h"

namespace {

// The few SDL 2 calls that make, press and remove a virtual pad.
struct Sdl2Pads {
    int (*initsubsystem)(uint32_t flags);
    int (*attach)(int type, int naxes, int nbuttons, int nhats);
    int (*detach)(int device);
    void *(*open)(int device);
    void (*close)(void *joy);
    int (*setbutton)(void *joy, int button, uint8_t value);

    bool Load()
    {
        void *lib = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            return false;
        initsubsystem = reinterpret_cast<decltype(initsubsystem)>(dlsym(lib, "SDL_InitSubSystem"));
        attach = reinterpret_cast<decltype(attach)>(dlsym(lib, "SDL_JoystickAttachVirtual"));
        detach = reinterpret_cast<decltype(detach)>(dlsym(lib, "SDL_JoystickDetachVirtual"));
        open = reinterpret_cast<decltype(open)>(dlsym(lib, "SDL_JoystickOpen"));
        close = reinterpret_cast<decltype(close)>(dlsym(lib, "SDL_JoystickClose"));
        setbutton =
            reinterpret_cast<decltype(setbutton)>(dlsym(lib, "SDL_JoystickSetVirtualButton"));
        return initsubsystem && attach && detach && open && close && setbutton;
    }
};

// The 18 buttons as bits, as the game reads them after an update.
uint32_t Held(void *joy)
{
    uint32_t b = 0;
    for (int n = 0; n < JB_COUNT; n++)
        if (I_JoystickButton(joy, n))
            b |= 1u << n;
    return b;
}

// SDL's standard pad layout: A, B, ... and the d-pad's up.
enum { PAD_A = 0, PAD_B = 1, PAD_START = 6, PAD_DPUP = 11 };

TEST(Gamepad, PluggedInPressedPulledOutAndBack)
{
    StartDummySDL();
    Sdl2Pads sdl2;
    if (!sdl2.Load())
        GTEST_SKIP() << "no SDL 2 beneath the compatibility layer";
    // The tests' own hold on SDL 2's joysticks keeps the virtual pad alive
    // while the platform starts its joystick part again.
    ASSERT_EQ(sdl2.initsubsystem(0x200), 0);
    i_scriptinput = nullptr;
    void *joy = I_OpenJoystick();

    enum { NOTHING, PLUG, PRESS, RELEASE, PULL };
    const struct {
        const char *what;
        int action, button;
        uint32_t held;
    } steps[] = {
        {"no pad yet", NOTHING, 0, 0},
        {"a pad plugged in", PLUG, 0, 0},
        {"A pressed", PRESS, PAD_A, 1u << JB_A},
        {"the d-pad's up as well", PRESS, PAD_DPUP, 1u << JB_A | 1u << JB_UP},
        {"pulled out with both down", PULL, 0, 0},
        {"still nothing held", NOTHING, 0, 0},
        {"plugged in again", PLUG, 0, 0},
        {"START pressed", PRESS, PAD_START, 1u << JB_START},
        {"B pressed as well", PRESS, PAD_B, 1u << JB_START | 1u << JB_B},
        {"START released", RELEASE, PAD_START, 1u << JB_B},
        {"pulled out again", PULL, 0, 0},
    };
    int device = -1;
    void *pad = nullptr;
    for (const auto &s : steps) {
        switch (s.action) {
        case PLUG:
            device = sdl2.attach(1 /* a game controller */, 6, 15, 0);
            ASSERT_GE(device, 0) << s.what;
            pad = sdl2.open(device);
            ASSERT_NE(pad, nullptr) << s.what;
            I_PadsChanged();
            break;
        case PRESS:
        case RELEASE:
            ASSERT_EQ(sdl2.setbutton(pad, s.button, s.action == PRESS), 0) << s.what;
            break;
        case PULL:
            sdl2.close(pad);
            ASSERT_EQ(sdl2.detach(device), 0) << s.what;
            pad = nullptr;
            I_PadsChanged();
            break;
        }
        I_JoystickUpdate();
        EXPECT_EQ(Held(joy), s.held) << s.what;
    }
}

} // namespace
