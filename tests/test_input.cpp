// Controller polling: press counters, the d-pad and the volume buttons.

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/sound.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "testutil.h"

namespace {

// Poll writes this array, indexed by the JB_ constants, before each CoreProcInput call.
uint8_t (&held)[18] = heldbuttons;

struct InputTest : ::testing::Test {
    void SetUp() override
    {
        UseHeldButtons();
        memset(button, 0, sizeof(button));
        memset(vbutton, 0, sizeof(vbutton));
        buttonpressed = 0;
        // A dpad of -1 is the released reading, as DpadDirectionsAndPairs expects with no buttons
        // down.
        dpad = olddpad = -1;
        dpadi = 0;
        volumedelay = 0;
        // Starting at 100, five steps of 5 reach 125, and the next step stops at the cap of 127.
        volume = 100;
    }
    void TearDown() override { i_scriptinput = nullptr; }

    // Each poll replaces the whole held set. A button not listed reads released, and CoreProcInput
    // runs exactly once.
    void Poll(std::initializer_list<int> down)
    {
        memset(held, 0, sizeof(held));
        for (int b : down)
            held[b] = 1;
        CoreProcInput();
    }
};

TEST_F(InputTest, PressCountersAndButtonpressed)
{
    // A press counter reads 1 on its first poll, 2 while held and 0 once released. buttonpressed
    // is 1 for a lone new press, 2 when a new press joins a held one, and 0 with nothing down.
    Poll({JB_A});
    EXPECT_EQ(vbutton[BTN_A], 1);
    EXPECT_EQ(buttonpressed, 1);
    Poll({JB_A});
    EXPECT_EQ(vbutton[BTN_A], 2);
    Poll({JB_A, JB_B});
    EXPECT_EQ(vbutton[BTN_A], 2);
    EXPECT_EQ(vbutton[BTN_B], 1);
    EXPECT_EQ(buttonpressed, 2) << "a new press while another is held reads 2";
    Poll({});
    EXPECT_EQ(vbutton[BTN_A], 0);
    EXPECT_EQ(vbutton[BTN_B], 0);
    EXPECT_EQ(buttonpressed, 0);
    // Two new presses on the same poll still read buttonpressed 1.
    Poll({JB_X, JB_Y});
    EXPECT_EQ(vbutton[BTN_X], 1);
    EXPECT_EQ(vbutton[BTN_Y], 1);
    EXPECT_EQ(buttonpressed, 1);
}

TEST_F(InputTest, EveryEntryReadsItsButton)
{
    const struct {
        int joybutton, entry;
    } map[] = {
        {JB_A, 0}, {JB_X, 1},       {JB_B, 2},     {JB_Y, 3},     {JB_L, 4},
        {JB_R, 5}, {JB_VOLDOWN, 6}, {JB_VOLUP, 7}, {JB_START, 8}, {JB_SELECT, 9},
    };
    for (auto m : map) {
        Poll({m.joybutton});
        for (int e = 0; e < 12; e++)
            EXPECT_EQ(button[e], e == m.entry ? 1 : 0)
                << "joystick " << m.joybutton << " entry " << e;
        Poll({});
    }
    EXPECT_EQ(button[10], 0);
    EXPECT_EQ(button[11], 0);
}

TEST_F(InputTest, DpadDirectionsAndPairs)
{
    const struct {
        std::initializer_list<int> down;
        int dpad;
    } cases[] = {
        {{}, -1},
        {{JB_UP}, 0},
        {{JB_UPRIGHT}, 1},
        {{JB_RIGHT}, 2},
        {{JB_DOWNRIGHT}, 3},
        {{JB_DOWN}, 4},
        {{JB_DOWNLEFT}, 5},
        {{JB_LEFT}, 6},
        {{JB_UPLEFT}, 7},
        {{JB_UP, JB_DOWN}, 0},
        {{JB_LEFT, JB_RIGHT}, 2},
        {{JB_UP, JB_LEFT, JB_RIGHT}, 1},
        {{JB_UP, JB_RIGHT}, 1},
        {{JB_DOWN, JB_RIGHT}, 3},
        {{JB_DOWN, JB_LEFT}, 5},
        {{JB_UP, JB_LEFT}, 7},
    };
    for (auto &c : cases) {
        Poll(c.down);
        EXPECT_EQ(dpad, c.dpad);
    }
}

TEST_F(InputTest, DpadChangeState)
{
    // dpadi is 1 on the poll where the direction changes, 2 when it is unchanged, and 0 on the
    // poll it is released. Released at start with olddpad -1 reads 2.
    Poll({});
    EXPECT_EQ(dpadi, 2) << "still released";
    Poll({JB_LEFT});
    EXPECT_EQ(dpadi, 1);
    Poll({JB_LEFT});
    EXPECT_EQ(dpadi, 2);
    Poll({JB_DOWN});
    EXPECT_EQ(dpadi, 1) << "straight to another direction";
    Poll({});
    EXPECT_EQ(dpadi, 0);
    Poll({});
    EXPECT_EQ(dpadi, 2);
    EXPECT_EQ(olddpad, -1);
    // The d-pad is never a counted press.
    EXPECT_EQ(buttonpressed, 0);
}

TEST_F(InputTest, VolumeButtonsStepEveryPollAndAreNeverCounted)
{
    // Each poll with VOLUP adds 5, capped at 127, and sets volumedelay to 20. A poll with no
    // volume button lowers it by one to 19.
    const int up[] = {105, 110, 115, 120, 125, 127, 127};
    for (int v : up) {
        Poll({JB_VOLUP});
        EXPECT_EQ(volume, v);
        EXPECT_EQ(volumedelay, 20);
        EXPECT_EQ(vbutton[BTN_VOLUP], 0);
        EXPECT_EQ(buttonpressed, 0);
    }
    Poll({JB_VOLUP, JB_VOLDOWN});
    EXPECT_EQ(volume, 127) << "up wins over down";
    volume = 7;
    // Steps down by 5 from 7 reach 2, then the volume stays floored at 0.
    const int down[] = {2, 0, 0};
    for (int v : down) {
        Poll({JB_VOLDOWN});
        EXPECT_EQ(volume, v);
        EXPECT_EQ(vbutton[BTN_VOLDOWN], 0);
    }
    Poll({});
    EXPECT_EQ(volumedelay, 19);
}

TEST_F(InputTest, NoControllerReadsEverythingUp)
{
    // With no controller, every held button is ignored: d-pad released with dpadi 2, and volume
    // untouched.
    joy = nullptr;
    Poll({JB_A, JB_UP, JB_VOLUP});
    EXPECT_EQ(button[BTN_A], 0);
    EXPECT_EQ(buttonpressed, 0);
    EXPECT_EQ(dpad, -1);
    EXPECT_EQ(dpadi, 2);
    EXPECT_EQ(volume, 100);
}

} // namespace
