// The keyboard's table: which desktop key drives which of the 18 console
// buttons, the settings file's names of the keys, and rebinding.

#include "platform/i_input.h"

#include <SDL.h>
#include <iterator>
#include <strings.h>
#include <vector>

//
// The desktop keys. One table for the keyboard (and one for the gamepad
// below), so that a port can change them in one place; the settings file
// rebinds them (I_BindKeys). A key drives at most one button; a button may
// have several keys.
//
struct KeyBinding {
    int key; // an SDLKey
    int button;
};

// clang-format off
static const KeyBinding defaultbindings[] = {
    {SDLK_UP, JB_UP},         {SDLK_DOWN, JB_DOWN},
    {SDLK_LEFT, JB_LEFT},     {SDLK_RIGHT, JB_RIGHT},
    {SDLK_KP8, JB_UP},        {SDLK_KP2, JB_DOWN},
    {SDLK_KP4, JB_LEFT},      {SDLK_KP6, JB_RIGHT},
    {SDLK_KP7, JB_UPLEFT},    {SDLK_KP9, JB_UPRIGHT},
    {SDLK_KP1, JB_DOWNLEFT},  {SDLK_KP3, JB_DOWNRIGHT},
    {SDLK_z, JB_A},           {SDLK_SPACE, JB_A},
    {SDLK_x, JB_B},
    {SDLK_s, JB_X},
    {SDLK_a, JB_Y},
    {SDLK_q, JB_L},
    {SDLK_w, JB_R},
    {SDLK_RETURN, JB_START},  {SDLK_ESCAPE, JB_START},
    {SDLK_TAB, JB_SELECT},
    {SDLK_EQUALS, JB_VOLUP},  {SDLK_PLUS, JB_VOLUP},   {SDLK_KP_PLUS, JB_VOLUP},
    {SDLK_MINUS, JB_VOLDOWN}, {SDLK_KP_MINUS, JB_VOLDOWN},
};
// clang-format on

// The table in use: the defaults until the settings file rebinds keys at
// start-up.
static std::vector<KeyBinding> keybindings(std::begin(defaultbindings), std::end(defaultbindings));

int I_KeyButton(int key)
{
    for (const KeyBinding &kb : keybindings)
        if (kb.key == key)
            return kb.button;
    return -1;
}

// Keys the desktop keeps for itself: fullscreen, screenshot, pause.
static bool ReservedKey(int key)
{
    return key == SDLK_F11 || key == SDLK_F12 || key == SDLK_PAUSE;
}

bool I_BindKeys(int button, const int *keys, int n)
{
    if (button < 0 || button >= JB_COUNT)
        return false;
    for (int i = 0; i < n; i++)
        if (keys[i] <= SDLK_UNKNOWN || keys[i] >= SDLK_LAST || ReservedKey(keys[i]))
            return false;
    // The button's old keys go, and so do the new keys' old buttons.
    std::vector<KeyBinding> kept;
    for (const KeyBinding &kb : keybindings) {
        bool drop = kb.button == button;
        for (int k = 0; k < n; k++)
            drop |= kb.key == keys[k];
        if (!drop)
            kept.push_back(kb);
    }
    for (int k = 0; k < n; k++)
        kept.push_back({keys[k], button});
    keybindings = kept;
    return true;
}

int I_ButtonKeys(int button, int *keys, int max)
{
    int n = 0;
    for (const KeyBinding &kb : keybindings)
        if (kb.button == button && n < max)
            keys[n++] = kb.key;
    return n;
}

void I_ResetKeys()
{
    keybindings.assign(std::begin(defaultbindings), std::end(defaultbindings));
}

//
// Key names are SDL's own ("up", "z", "space", "[8]" for the keypad's 8),
// matched without regard to case; "comma", "semicolon" and "hash" name the
// three keys whose own names would end a list or start a comment in the
// settings file.
//
const char *I_KeyName(int key)
{
    if (key == SDLK_COMMA)
        return "comma";
    if (key == SDLK_SEMICOLON)
        return "semicolon";
    if (key == SDLK_HASH)
        return "hash";
    if (key <= SDLK_UNKNOWN || key >= SDLK_LAST)
        return "";
    return SDL_GetKeyName(static_cast<SDLKey>(key));
}

int I_KeyFromName(const char *name)
{
    if (!*name)
        return -1;
    for (int k = SDLK_FIRST + 1; k < SDLK_LAST; k++) {
        const char *n = I_KeyName(k);
        if (*n && strcasecmp(n, name) == 0 && strcasecmp(n, "unknown key") != 0)
            return k;
    }
    return -1;
}
