// The controller: the console's joystick 0, or on the desktop one virtual pad
// of 18 buttons driven by the keyboard and a connected gamepad.

#include "platform/i_input.h"
#include "platform/i_system.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

void (*i_scriptinput)(uint8_t buttons[18]) = nullptr;
void (*i_recordinput)(const uint8_t buttons[18]) = nullptr;
bool i_playback;
bool i_pauseonfocusloss = true;

static bool quitrequested;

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
    if (i_recordinput) {
        uint8_t b[JB_COUNT];
        for (int n = 0; n < JB_COUNT; n++)
            b[n] = (uint8_t)I_JoystickButton(I_OpenJoystick(), n);
        i_recordinput(b);
    }
}

bool I_AnyKeyPressed()
{
    return false; // the console's buttons are all the game's own
}

int I_JoystickButton(void *joy, int n)
{
    if (i_scriptinput)
        return n >= 0 && n < JB_COUNT ? scripted[n] : 0;
    return SDL_JoystickGetButton(static_cast<SDL_Joystick *>(joy), n);
}

#else

#include "platform/i_desktop.h"

int i_pausereasons;
static bool anykeypressed;

// Gamepad buttons in the standard controller layout the compatibility
// layer reports: A, B, X, Y, back, guide, start, the sticks, the shoulders
// and the four d-pad buttons.
// clang-format off
static const int padbindings[15] = {
    JB_A, JB_B, JB_X, JB_Y, JB_SELECT, -1, JB_START, -1, -1,
    JB_L, JB_R, JB_UP, JB_DOWN, JB_LEFT, JB_RIGHT,
};
// clang-format on

struct VirtualPad {
    SDL_Joystick *pad;
    uint8_t buttons[JB_COUNT];
};

static VirtualPad vpad;

int I_NumJoysticks()
{
    return 1; // the keyboard is always there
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
        if (hat & SDL_HAT_UP)
            b[JB_UP] = 1;
        if (hat & SDL_HAT_DOWN)
            b[JB_DOWN] = 1;
        if (hat & SDL_HAT_LEFT)
            b[JB_LEFT] = 1;
        if (hat & SDL_HAT_RIGHT)
            b[JB_RIGHT] = 1;
    }
    if (SDL_JoystickNumAxes(pad) >= 2) {
        const int dead = 16000;
        int ax = SDL_JoystickGetAxis(pad, 0), ay = SDL_JoystickGetAxis(pad, 1);
        if (ax < -dead)
            b[JB_LEFT] = 1;
        if (ax > dead)
            b[JB_RIGHT] = 1;
        if (ay < -dead)
            b[JB_UP] = 1;
        if (ay > dead)
            b[JB_DOWN] = 1;
    }
}

static void SetPause(int reason, bool on)
{
    int before = i_pausereasons;
    i_pausereasons = on ? (before | reason) : (before & ~reason);
    if ((before != 0) != (i_pausereasons != 0))
        I_PauseSound(i_pausereasons != 0);
    if (i_pausereasons != before)
        I_Present(i_pausereasons != 0);
}

//
// The desktop's own keys and the window's events. Alt+Enter and F11 toggle
// fullscreen, F12 takes a screenshot, Pause (or P, unless it drives a
// button) pauses; none of them reaches the game. During a playback the
// keyboard only pauses or quits (Escape).
//
static void HandleEvent(const SDL_Event &ev)
{
    switch (ev.type) {
    case SDL_QUIT:
        quitrequested = true;
        break;
    case SDL_KEYDOWN: {
        SDLKey k = ev.key.keysym.sym;
        bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
            I_ToggleFullscreen();
        } else if (k == SDLK_F12) {
            I_SaveScreenshot();
        } else if (k == SDLK_PAUSE || (k == SDLK_p && I_KeyButton(SDLK_p) < 0)) {
            SetPause(PAUSE_KEY, !(i_pausereasons & PAUSE_KEY));
        } else if (i_playback && k == SDLK_ESCAPE) {
            quitrequested = true;
        } else if (!alt) {
            anykeypressed = true;
        }
        break;
    }
    case SDL_JOYBUTTONDOWN:
        anykeypressed = true;
        break;
    case SDL_VIDEORESIZE:
        I_ResizeWindow(ev.resize.w, ev.resize.h);
        break;
    case SDL_VIDEOEXPOSE:
        I_Present(i_pausereasons != 0);
        break;
    case SDL_ACTIVEEVENT:
        if (ev.active.state & SDL_APPACTIVE)
            SetPause(PAUSE_HIDDEN, !ev.active.gain && i_pauseonfocusloss);
        if (ev.active.state & SDL_APPINPUTFOCUS)
            SetPause(PAUSE_FOCUS, !ev.active.gain && i_pauseonfocusloss);
        break;
    }
}

void I_PumpEvents()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        HandleEvent(ev);
}

void I_ReadDevices(uint8_t buttons[18])
{
    int nkeys = 0;
    const Uint8 *keys = SDL_GetKeyState(&nkeys);
    // Alt+Enter is the fullscreen key, not START.
    bool alt = (nkeys > SDLK_LALT && keys[SDLK_LALT]) || (nkeys > SDLK_RALT && keys[SDLK_RALT]);
    for (int k = 0; k < nkeys; k++) {
        if (!keys[k] || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)))
            continue;
        int b = I_KeyButton(k);
        if (b >= 0)
            buttons[b] = 1;
    }
    if (vpad.pad) {
        SDL_JoystickUpdate();
        ReadGamepad(buttons);
    }
}

void I_JoystickUpdate()
{
    anykeypressed = false;
    I_PumpEvents();

    memset(vpad.buttons, 0, sizeof(vpad.buttons));
    if (i_scriptinput)
        i_scriptinput(vpad.buttons);
    else
        I_ReadDevices(vpad.buttons);
    if (i_recordinput)
        i_recordinput(vpad.buttons);
}

int I_JoystickButton(void *joy, int n)
{
    VirtualPad *p = static_cast<VirtualPad *>(joy);
    return (p && n >= 0 && n < JB_COUNT) ? p->buttons[n] : 0;
}

bool I_AnyKeyPressed()
{
    return anykeypressed;
}

#endif

// Closing the window, or a stop signal (SIGTERM, SIGINT, SIGHUP), ends the
// game as the end screen does: its settings and demo are written on the way out.
bool I_QuitRequested()
{
    return quitrequested || I_StopSignal() != 0;
}
