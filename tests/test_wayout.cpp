// The way out of the game on a handheld: SELECT and START held together for a
// second leave it, and while SELECT is held START never reaches the game.
// The step is played with a clock of the test's own; the devices through SDL
// 2's virtual pad beneath the compatibility layer; and a replay script's
// buttons must pass untouched.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "testutil.h"

namespace {

TEST(WayOut, SelectAndStartHeldForASecondLeave)
{
    const struct {
        const char *what;
        double at; // ms
        bool select, start;
        bool startseen, leave;
    } steps[] = {
        {"nothing held", 0, false, false, false, false},
        {"START alone reaches the game", 100, false, true, true, false},
        {"SELECT joins: START is kept from the game", 200, true, true, false, false},
        {"both held 999 ms", 1199, true, true, false, false},
        {"START let go: the hold is over", 1200, true, false, false, false},
        {"both again", 1300, true, true, false, false},
        {"SELECT let go: START reaches the game again", 1400, false, true, true, false},
        {"both again", 1500, true, true, false, false},
        {"999 ms later", 2499, true, true, false, false},
        {"a second later: out", 2500, true, true, false, true},
        {"and still out while held", 2600, true, true, false, true},
    };
    I_WayOut w;
    for (const auto &s : steps) {
        uint8_t b[JB_COUNT] = {};
        b[JB_SELECT] = s.select;
        b[JB_START] = s.start;
        b[JB_A] = 1;
        EXPECT_EQ(I_WayOutStep(w, b, s.at), s.leave) << s.what;
        EXPECT_EQ(b[JB_START] != 0, s.startseen) << s.what;
        EXPECT_EQ(b[JB_SELECT] != 0, s.select) << s.what;
        EXPECT_EQ(b[JB_A], 1) << s.what;
    }
}

// Nothing takes back a quit once asked for. When a test before this one in
// the same process (the suite may run as a few processes) has asked, the
// cases that look for one run their body in a process started afresh.
template <class F> void WithNoQuitAskedYet(F body)
{
    // The process started afresh runs the test from its start again and
    // knows itself by this.
    if (!I_QuitRequested() && !getenv("WIREKEEP_TEST_AFRESH")) {
        body();
        return;
    }
    setenv("WIREKEEP_TEST_AFRESH", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            // What failed, said where the parent shows it.
            const testing::TestResult *r =
                testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < r->total_part_count(); i++)
                fprintf(stderr, "%s:%d: %s\n", r->GetTestPartResult(i).file_name(),
                        r->GetTestPartResult(i).line_number(), r->GetTestPartResult(i).message());
            std::exit(r->Failed() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("WIREKEEP_TEST_AFRESH");
}

// SDL's standard pad layout: back (SELECT) and start.
enum { PAD_BACK = 4, PAD_START = 6 };

TEST(WayOut, APadsStartIsKeptFromTheGameWhileSelectIsHeld)
{
    StartDummySDL();
    void *lib = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        GTEST_SKIP() << "no SDL 2 beneath the compatibility layer";
    auto initsubsystem = reinterpret_cast<int (*)(uint32_t)>(dlsym(lib, "SDL_InitSubSystem"));
    auto attach =
        reinterpret_cast<int (*)(int, int, int, int)>(dlsym(lib, "SDL_JoystickAttachVirtual"));
    auto open = reinterpret_cast<void *(*)(int)>(dlsym(lib, "SDL_JoystickOpen"));
    auto setbutton =
        reinterpret_cast<int (*)(void *, int, uint8_t)>(dlsym(lib, "SDL_JoystickSetVirtualButton"));
    if (!initsubsystem || !attach || !open || !setbutton)
        GTEST_SKIP() << "SDL 2 has no virtual joysticks";
    WithNoQuitAskedYet([&] {
        ASSERT_EQ(initsubsystem(0x200), 0);
        i_scriptinput = nullptr;
        void *joy = I_OpenJoystick();
        int device = attach(1 /* a game controller */, 6, 15, 0);
        ASSERT_GE(device, 0);
        void *pad = open(device);
        ASSERT_NE(pad, nullptr);
        I_PadsChanged();

        ASSERT_EQ(setbutton(pad, PAD_START, 1), 0);
        I_JoystickUpdate();
        EXPECT_EQ(I_JoystickButton(joy, JB_START), 1) << "START alone";
        ASSERT_EQ(setbutton(pad, PAD_BACK, 1), 0);
        I_JoystickUpdate();
        EXPECT_EQ(I_JoystickButton(joy, JB_SELECT), 1) << "SELECT and START";
        EXPECT_EQ(I_JoystickButton(joy, JB_START), 0) << "SELECT and START";
        EXPECT_FALSE(I_QuitRequested()) << "held for no time yet";
        ASSERT_EQ(setbutton(pad, PAD_BACK, 0), 0);
        I_JoystickUpdate();
        EXPECT_EQ(I_JoystickButton(joy, JB_START), 1) << "SELECT let go";
    });
}

// A replay holds SELECT and START as it was recorded: the game sees both,
// however long, and nothing leaves.
uint8_t scriptheld[JB_COUNT];
void ScriptButtons(uint8_t buttons[18])
{
    memcpy(buttons, scriptheld, JB_COUNT);
}

TEST(WayOut, AReplayScriptsButtonsPassUntouched)
{
    WithNoQuitAskedYet([] {
        StartDummySDL();
        i_scriptinput = ScriptButtons;
        void *joy = I_OpenJoystick();
        scriptheld[JB_SELECT] = scriptheld[JB_START] = 1;
        for (int poll = 0; poll < 3; poll++) {
            I_JoystickUpdate();
            EXPECT_EQ(I_JoystickButton(joy, JB_START), 1) << "poll " << poll;
            EXPECT_EQ(I_JoystickButton(joy, JB_SELECT), 1) << "poll " << poll;
        }
        EXPECT_FALSE(I_QuitRequested());
        i_scriptinput = nullptr;
    });
}

} // namespace
