// The desktop keys: which console button each key drives.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/i_input.h"

namespace {

TEST(Keys, EachKeyDrivesItsButton)
{
    const struct {
        SDLKey key;
        int button;
    } cases[] = {
        {SDLK_UP, JB_UP},
        {SDLK_DOWN, JB_DOWN},
        {SDLK_LEFT, JB_LEFT},
        {SDLK_RIGHT, JB_RIGHT},
        {SDLK_KP8, JB_UP},
        {SDLK_KP2, JB_DOWN},
        {SDLK_KP4, JB_LEFT},
        {SDLK_KP6, JB_RIGHT},
        {SDLK_KP7, JB_UPLEFT},
        {SDLK_KP9, JB_UPRIGHT},
        {SDLK_KP1, JB_DOWNLEFT},
        {SDLK_KP3, JB_DOWNRIGHT},
        {SDLK_z, JB_A},
        {SDLK_SPACE, JB_A},
        {SDLK_x, JB_B},
        {SDLK_s, JB_X},
        {SDLK_a, JB_Y},
        {SDLK_q, JB_L},
        {SDLK_w, JB_R},
        {SDLK_RETURN, JB_START},
        {SDLK_ESCAPE, JB_START},
        {SDLK_TAB, JB_SELECT},
        {SDLK_EQUALS, JB_VOLUP},
        {SDLK_PLUS, JB_VOLUP},
        {SDLK_KP_PLUS, JB_VOLUP},
        {SDLK_MINUS, JB_VOLDOWN},
        {SDLK_KP_MINUS, JB_VOLDOWN},
        // Keys that drive nothing.
        {SDLK_KP5, -1},
        {SDLK_LALT, -1},
        {SDLK_F1, -1},
        {SDLK_b, -1},
        {SDLK_UNKNOWN, -1},
    };
    for (auto c : cases)
        EXPECT_EQ(I_KeyButton(c.key), c.button) << SDL_GetKeyName(c.key);
}

TEST(Keys, EveryButtonHasAKey)
{
    for (int b = 0; b < JB_COUNT; b++) {
        bool found = false;
        for (int k = 0; k < SDLK_LAST; k++)
            found |= I_KeyButton(k) == b;
        EXPECT_TRUE(found) << "button " << b;
    }
}

TEST(Keys, CodesOutsideTheKeyboardDriveNothing)
{
    for (int k : {-1, (int)SDLK_LAST, (int)SDLK_LAST + 1, 1 << 20})
        EXPECT_EQ(I_KeyButton(k), -1) << k;
}

} // namespace
