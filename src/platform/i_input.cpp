// The controller: the console's joystick 0, or on the desktop one virtual pad
// of 18 buttons driven by the keyboard and a connected gamepad.

#include "platform/i_input.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

void (*i_scriptinput)(uint8_t buttons[18]) = nullptr;

static bool quitrequested;

//
// The desktop keys. One table for the keyboard (and one for the gamepad
// below), so that a port can change them in one place. A key drives at most
// one button; a button may have several keys.
//
struct KeyBinding {
    SDLKey key;
    int button;
};

static const KeyBinding keybindings[] = {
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

int I_KeyButton(int key)
{
    for (const KeyBinding &kb : keybindings)
        if (kb.key == key)
            return kb.button;
    return -1;
}

#ifdef WIREKEEP_CONSOLE

static uint8_t scripted[JB_COUNT];

// A replay script is a controller of its own, whether or not the console's
// is there.
int I_NumJoysticks()
{
    return i_scriptinput ? 1 : SDL_NumJoysticks();
}

void *I_OpenJoystick()
{
    return i_scriptinput ? static_cast<void *>(scripted) : SDL_JoystickOpen(0);
}

void I_JoystickUpdate()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT)
            quitrequested = true;
    SDL_JoystickUpdate();
    if (i_scriptinput)
        i_scriptinput(scripted);
}

int I_JoystickButton(void *joy, int n)
{
    if (i_scriptinput)
        return n >= 0 && n < JB_COUNT ? scripted[n] : 0;
    return SDL_JoystickGetButton(static_cast<SDL_Joystick *>(joy), n);
}

#else

// Gamepad buttons in the standard controller layout the compatibility
// layer reports: A, B, X, Y, back, guide, start, the sticks, the shoulders
// and the four d-pad buttons.
static const int padbindings[15] = {
    JB_A, JB_B, JB_X, JB_Y, JB_SELECT, -1, JB_START, -1, -1,
    JB_L, JB_R, JB_UP, JB_DOWN, JB_LEFT, JB_RIGHT,
};

struct VirtualPad {
    SDL_Joystick *pad;
    uint8_t buttons[JB_COUNT];
};

static VirtualPad vpad;

int I_NumJoysticks()
{
    return 1;  // the keyboard is always there
}

void *I_OpenJoystick()
{
    if (!i_scriptinput && SDL_NumJoysticks() > 0) {
        vpad.pad = SDL_JoystickOpen(0);
        if (!vpad.pad)
            fprintf(stderr, "Couldn't open joystick 0: %s\n", SDL_GetError());
    }
    return &vpad;
}

static void ReadGamepad(uint8_t *b)
{
    SDL_Joystick *pad = vpad.pad;
    int nb = SDL_JoystickNumButtons(pad);
    for (int i = 0; i < 15 && i < nb; i++)
        if (padbindings[i] >= 0 && SDL_JoystickGetButton(pad, i))
            b[padbindings[i]] = 1;
    if (SDL_JoystickNumHats(pad) > 0) {
        Uint8 hat = SDL_JoystickGetHat(pad, 0);
        if (hat & SDL_HAT_UP) b[JB_UP] = 1;
        if (hat & SDL_HAT_DOWN) b[JB_DOWN] = 1;
        if (hat & SDL_HAT_LEFT) b[JB_LEFT] = 1;
        if (hat & SDL_HAT_RIGHT) b[JB_RIGHT] = 1;
    }
    if (SDL_JoystickNumAxes(pad) >= 2) {
        const int dead = 16000;
        int ax = SDL_JoystickGetAxis(pad, 0), ay = SDL_JoystickGetAxis(pad, 1);
        if (ax < -dead) b[JB_LEFT] = 1;
        if (ax > dead) b[JB_RIGHT] = 1;
        if (ay < -dead) b[JB_UP] = 1;
        if (ay > dead) b[JB_DOWN] = 1;
    }
}

void I_JoystickUpdate()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT)
            quitrequested = true;

    memset(vpad.buttons, 0, sizeof(vpad.buttons));
    if (i_scriptinput) {
        i_scriptinput(vpad.buttons);
        return;
    }
    int nkeys = 0;
    const Uint8 *keys = SDL_GetKeyState(&nkeys);
    for (int k = 0; k < nkeys; k++) {
        if (!keys[k])
            continue;
        int b = I_KeyButton(k);
        if (b >= 0)
            vpad.buttons[b] = 1;
    }
    if (vpad.pad) {
        SDL_JoystickUpdate();
        ReadGamepad(vpad.buttons);
    }
}

int I_JoystickButton(void *joy, int n)
{
    VirtualPad *p = static_cast<VirtualPad *>(joy);
    return (p && n >= 0 && n < JB_COUNT) ? p->buttons[n] : 0;
}

#endif

bool I_QuitRequested()
{
    return quitrequested;
}
