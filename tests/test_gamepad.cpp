// Gamepads plugged in and pulled out while the game runs, played with SDL 2's
// virtual joystick beneath the compatibility layer. Each change is told to
// the platform with I_PadsChanged, as its watch on the system's input
// devices does, and handled by its event pump at the next update.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <thread>

#include "core/sound.h"
#include "platform/i_desktop.h"
#include "platform/i_padlayout.h"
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
    int (*sethat)(void *joy, int hat, uint8_t value);
    int (*setaxis)(void *joy, int axis, int16_t value);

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
        sethat = reinterpret_cast<decltype(sethat)>(dlsym(lib, "SDL_JoystickSetVirtualHat"));
        setaxis = reinterpret_cast<decltype(setaxis)>(dlsym(lib, "SDL_JoystickSetVirtualAxis"));
        return initsubsystem && attach && detach && open && close && setbutton && sethat && setaxis;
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
enum { PAD_A = 0, PAD_B = 1, PAD_BACK = 4, PAD_START = 6, PAD_DPUP = 11 };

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

// As the Pause key does.
void PressPauseKey()
{
    I_SetPause(PAUSE_KEY, true);
}

//
// While the game is paused no frame polls the controller, and yet a pad's
// buttons work: START or A goes on (and that press is no press in the game),
// a pad plugged in meanwhile is read, and SELECT with START held leaves.
//
TEST(Gamepad, EveryButtonWorksWhilePaused)
{
    StartDummySDL();
    Sdl2Pads sdl2;
    if (!sdl2.Load())
        GTEST_SKIP() << "no SDL 2 beneath the compatibility layer";
    ASSERT_EQ(sdl2.initsubsystem(0x200), 0);
    i_scriptinput = nullptr;
    void *joy = I_OpenJoystick();
    int device = sdl2.attach(1 /* a game controller */, 6, 15, 0);
    ASSERT_GE(device, 0);
    void *pad = sdl2.open(device);
    I_PadsChanged();
    I_JoystickUpdate();

    for (int button : {PAD_START, PAD_A}) {
        PressPauseKey();
        ASSERT_NE(i_pausereasons, 0);
        I_PausedPoll();
        EXPECT_NE(i_pausereasons, 0) << "nothing pressed yet";
        ASSERT_EQ(sdl2.setbutton(pad, button, 1), 0);
        I_PausedPoll();
        EXPECT_EQ(i_pausereasons, 0) << button << " did not go on";
        I_JoystickUpdate();
        EXPECT_EQ(Held(joy), 0u) << button << ": the press that went on reached the game";
        ASSERT_EQ(sdl2.setbutton(pad, button, 0), 0);
        I_JoystickUpdate();
        ASSERT_EQ(sdl2.setbutton(pad, button, 1), 0);
        I_JoystickUpdate();
        EXPECT_NE(Held(joy), 0u) << button << ": pressed again, it is the game's";
        ASSERT_EQ(sdl2.setbutton(pad, button, 0), 0);
        I_JoystickUpdate();
    }

    // A button held as the pause comes does not end it.
    ASSERT_EQ(sdl2.setbutton(pad, PAD_START, 1), 0);
    I_JoystickUpdate();
    PressPauseKey();
    I_PausedPoll();
    EXPECT_NE(i_pausereasons, 0) << "START held from before the pause went on";

    // The pad pulled out and another plugged in while paused.
    sdl2.close(pad);
    ASSERT_EQ(sdl2.detach(device), 0);
    I_PadsChanged();
    I_PausedPoll();
    device = sdl2.attach(1, 6, 15, 0);
    pad = sdl2.open(device);
    I_PadsChanged();
    I_PausedPoll();
    EXPECT_NE(i_pausereasons, 0);
    ASSERT_EQ(sdl2.setbutton(pad, PAD_START, 1), 0);
    I_PausedPoll();
    EXPECT_EQ(i_pausereasons, 0) << "the new pad's START";

    ASSERT_EQ(sdl2.setbutton(pad, PAD_START, 0), 0);
    I_JoystickUpdate();

    // SELECT and START held for a second leave, paused as well.
    PressPauseKey();
    ASSERT_EQ(sdl2.setbutton(pad, PAD_BACK, 1), 0);
    I_PausedPoll();
    ASSERT_EQ(sdl2.setbutton(pad, PAD_START, 1), 0);
    I_PausedPoll();
    EXPECT_NE(i_pausereasons, 0) << "START with SELECT is the way out, not going on";
    EXPECT_FALSE(I_QuitRequested());
    std::this_thread::sleep_for(std::chrono::milliseconds((int)I_WAYOUTMS + 50));
    I_PausedPoll();
    EXPECT_TRUE(I_QuitRequested());
    sdl2.close(pad);
    sdl2.detach(device);
}

//
// A volume button's press moves the volume one step; held, it sweeps the
// range after a moment. With the game's step, full to silent takes more
// than eight presses.
//
TEST(Gamepad, OnePressOfAVolumeButtonIsOneStep)
{
    const struct {
        const char *what;
        double at;
        bool up, down;
        bool upseen, downseen;
    } steps[] = {
        {"up pressed", 0, true, false, true, false},
        {"held", 33, true, false, false, false},
        {"held just short of the repeat", 399, true, false, false, false},
        {"held on: repeats", 400, true, false, true, false},
        {"and on", 433, true, false, true, false},
        {"down joins", 466, true, true, true, true},
        {"down held", 499, true, true, true, false},
        {"both let go", 532, false, false, false, false},
        {"up again", 565, true, false, true, false},
    };
    I_VolumePress v;
    for (const auto &s : steps) {
        uint8_t b[JB_COUNT] = {};
        b[JB_VOLUP] = s.up;
        b[JB_VOLDOWN] = s.down;
        b[JB_A] = 1;
        I_VolumePressStep(v, b, s.at);
        EXPECT_EQ(b[JB_VOLUP] != 0, s.upseen) << s.what;
        EXPECT_EQ(b[JB_VOLDOWN] != 0, s.downseen) << s.what;
        EXPECT_EQ(b[JB_A], 1) << s.what;
    }

    // Taps of a fifth of a second at 75 frames a second, from full.
    FreshGame();
    UseHeldButtons();
    I_VolumePress tap;
    SetVolume(127);
    int presses = 0;
    for (double t = 0; volume > 0; t += 1000.0 / 75) {
        const bool down = fmod(t, 400) < 200;
        memset(heldbuttons, 0, sizeof(heldbuttons));
        heldbuttons[JB_VOLDOWN] = down;
        presses += down && fmod(t, 400) < 1000.0 / 75;
        I_VolumePressStep(tap, heldbuttons, t);
        CoreProcInput();
        ASSERT_LT(t, 60000) << "the volume never reached 0";
    }
    EXPECT_GE(presses, 8);
    i_scriptinput = nullptr;
    SetVolume(100);
}

// A joystick SDL has no mapping for: its first eight buttons are A, B, X,
// Y, L, R, SELECT and START, its hat or its first two axes the d-pad.
TEST(Gamepad, TheDefaultLayoutOfAPadSDLDoesNotKnow)
{
    const char *guid = "0300000012340000abcd000000000000";
    const struct {
        const char *what, *name;
        int buttons, hats, axes;
        const char *mapping;
    } cases[] = {
        {"a handheld's pad", "gpio-keys", 16, 1, 2,
         "0300000012340000abcd000000000000,gpio-keys,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,"
         "rightshoulder:b5,back:b6,start:b7,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
         "leftx:a0,lefty:a1,"},
        {"no hat: the axes steer", "Pad", 8, 0, 4,
         "0300000012340000abcd000000000000,Pad,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,"
         "rightshoulder:b5,back:b6,start:b7,leftx:a0,lefty:a1,"},
        {"six buttons, no stick", "Six", 6, 1, 0,
         "0300000012340000abcd000000000000,Six,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,"
         "rightshoulder:b5,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"},
        {"commas end a field, so they leave the name", "Pad, rev. 2", 4, 0, 2,
         "0300000012340000abcd000000000000,Pad rev. 2,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,"},
        {"no name", nullptr, 4, 0, 0,
         "0300000012340000abcd000000000000,Unknown pad,a:b0,b:b1,x:b2,y:b3,"},
    };
    for (const auto &c : cases) {
        char mapping[512];
        I_DefaultPadMapping(mapping, sizeof(mapping), guid, c.name, c.buttons, c.hats, c.axes);
        EXPECT_STREQ(mapping, c.mapping) << c.what;
    }
    // Cut short, never past the end.
    char small[40];
    memset(small, 'x', sizeof(small));
    I_DefaultPadMapping(small, 36, guid, "gpio-keys", 16, 1, 2);
    EXPECT_EQ(strlen(small), 35u);
    EXPECT_EQ(small[36], 'x');
}

// The same, played: a plain joystick of SDL 2's (not a game controller)
// gives the game its buttons once it is plugged in.
TEST(Gamepad, APadSDLDoesNotKnowPlaysWithTheDefaultLayout)
{
    StartDummySDL();
    Sdl2Pads sdl2;
    if (!sdl2.Load())
        GTEST_SKIP() << "no SDL 2 beneath the compatibility layer";
    ASSERT_EQ(sdl2.initsubsystem(0x200), 0);
    i_scriptinput = nullptr;
    void *joy = I_OpenJoystick();

    int device = sdl2.attach(0 /* an unknown joystick */, 2, 10, 1);
    ASSERT_GE(device, 0);
    void *pad = sdl2.open(device);
    ASSERT_NE(pad, nullptr);
    I_PadsChanged();
    I_JoystickUpdate();
    EXPECT_EQ(Held(joy), 0u);

    enum { BUTTON, HAT, AXIS };
    const struct {
        const char *what;
        int kind, which, value;
        uint32_t held;
    } steps[] = {
        {"button 0 is A", BUTTON, 0, 1, 1u << JB_A},
        {"button 1 is B", BUTTON, 1, 1, 1u << JB_A | 1u << JB_B},
        {"both let go", BUTTON, 0, 0, 1u << JB_B},
        {"", BUTTON, 1, 0, 0},
        {"button 2 is X", BUTTON, 2, 1, 1u << JB_X},
        {"", BUTTON, 2, 0, 0},
        {"button 3 is Y", BUTTON, 3, 1, 1u << JB_Y},
        {"", BUTTON, 3, 0, 0},
        {"button 4 is L", BUTTON, 4, 1, 1u << JB_L},
        {"", BUTTON, 4, 0, 0},
        {"button 5 is R", BUTTON, 5, 1, 1u << JB_R},
        {"", BUTTON, 5, 0, 0},
        {"button 7 is START", BUTTON, 7, 1, 1u << JB_START},
        {"", BUTTON, 7, 0, 0},
        {"button 8 is nothing", BUTTON, 8, 1, 0},
        {"", BUTTON, 8, 0, 0},
        {"the hat's up", HAT, 0, 0x01, 1u << JB_UP},
        {"the hat's down and left", HAT, 0, 0x0c, 1u << JB_DOWN | 1u << JB_LEFT},
        {"the hat let go", HAT, 0, 0, 0},
        {"the stick right", AXIS, 0, 32767, 1u << JB_RIGHT},
        {"the stick back", AXIS, 0, 0, 0},
        {"the stick up", AXIS, 1, -32768, 1u << JB_UP},
        {"the stick back again", AXIS, 1, 0, 0},
    };
    for (const auto &s : steps) {
        switch (s.kind) {
        case BUTTON:
            ASSERT_EQ(sdl2.setbutton(pad, s.which, s.value), 0) << s.what;
            break;
        case HAT:
            ASSERT_EQ(sdl2.sethat(pad, s.which, s.value), 0) << s.what;
            break;
        case AXIS:
            ASSERT_EQ(sdl2.setaxis(pad, s.which, s.value), 0) << s.what;
            break;
        }
        I_JoystickUpdate();
        EXPECT_EQ(Held(joy), s.held) << s.what;
    }
    // SELECT alone is held back by the way out only together with START.
    ASSERT_EQ(sdl2.setbutton(pad, 6, 1), 0);
    I_JoystickUpdate();
    EXPECT_EQ(Held(joy), 1u << JB_SELECT) << "button 6 is SELECT";
    ASSERT_EQ(sdl2.setbutton(pad, 6, 0), 0);

    sdl2.close(pad);
    ASSERT_EQ(sdl2.detach(device), 0);
    I_PadsChanged();
    I_JoystickUpdate();
    EXPECT_EQ(Held(joy), 0u);
}

} // namespace
