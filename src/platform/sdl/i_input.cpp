// The desktop's devices behind the virtual pad (i_vpad.cpp): the keyboard
// (the table in i_keys.cpp) and the first gamepad, which may come and go,
// and the way out: SELECT and START held. The window's events are
// i_events.cpp's.

#include "platform/i_input.h"
#include "platform/i_desktop.h"
#include "platform/i_devices.h"
#include "platform/i_padlayout.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

// Gamepad buttons in the standard controller layout the compatibility
// layer reports: A, B, X, Y, back, guide, start, the sticks, the shoulders
// and the four d-pad buttons.
// clang-format off
static const int padbindings[15] = {
    JB_A, JB_B, JB_X, JB_Y, JB_SELECT, -1, JB_START, -1, -1,
    JB_L, JB_R, JB_UP, JB_DOWN, JB_LEFT, JB_RIGHT,
};
// clang-format on

static SDL_Joystick *pad; // the first gamepad, or null

int I_NumDevices()
{
    return 1; // the keyboard is always there
}

static void OpenPad()
{
    if (SDL_NumJoysticks() > 0) {
        pad = SDL_JoystickOpen(0);
        if (!pad)
            fprintf(stderr, "Couldn't open joystick 0: %s\n", SDL_GetError());
    }
}

//
// A gamepad may be plugged in or pulled out at any time, but SDL 1.2 lists
// the pads once, when its joystick part starts, and has no event for either.
// The system's input devices are watched instead (inotify on /dev/input); a
// moment after one comes or goes, once the system has set it up, the change
// is noted (I_PadsChanged), and the next pump of events starts SDL's joystick
// part again, which lists the pads anew, and takes the first. A pad pulled
// out is no longer read, so none of its buttons stays down; the keyboard is
// read throughout.
//
static bool padschanged; // the pads are to be listed anew at the next pump

static int padwatch = -1;
static double rescanat; // ms on the monotonic clock; 0 when none is due

static void WatchPads()
{
    padwatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (padwatch >= 0 &&
        inotify_add_watch(padwatch, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
        close(padwatch);
        padwatch = -1;
    }
}

static void CheckPadWatch()
{
    if (padwatch < 0)
        return;
    alignas(inotify_event) char buf[4096];
    ssize_t n;
    while ((n = read(padwatch, buf, sizeof(buf))) > 0) {
        for (ssize_t at = 0; at < n;) {
            const inotify_event *e = reinterpret_cast<const inotify_event *>(buf + at);
            if (e->len > 0 && (strncmp(e->name, "js", 2) == 0 || strncmp(e->name, "event", 5) == 0))
                rescanat = I_NowMs() + 500;
            at += sizeof(inotify_event) + e->len;
        }
    }
    if (rescanat > 0 && I_NowMs() >= rescanat) {
        rescanat = 0;
        I_PadsChanged();
    }
}

void I_PadsChanged()
{
    padschanged = true;
}

static void RescanPads()
{
    if (i_scriptinput)
        return;
    pad = nullptr; // the old handle goes with the joystick part
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    I_LayOutUnknownPads();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0)
        OpenPad();
}

bool I_OpenDevices()
{
    OpenPad();
    if (padwatch < 0)
        WatchPads();
    return true;
}

// The pads' watch, at every pump of the window's events.
void I_CheckPads()
{
    CheckPadWatch();
    if (padschanged) {
        padschanged = false;
        RescanPads();
    }
}

void I_PollEvents()
{
    I_PumpEvents();
}

static void ReadGamepad(uint8_t *b)
{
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

bool I_WayOutStep(I_WayOut &w, uint8_t buttons[JB_COUNT], double nowms)
{
    if (!buttons[JB_SELECT]) {
        w.since = -1;
        return false;
    }
    bool both = buttons[JB_START] != 0;
    buttons[JB_START] = 0;
    if (!both) {
        w.since = -1;
        return false;
    }
    if (w.since < 0)
        w.since = nowms;
    return nowms - w.since >= I_WAYOUTMS;
}

static I_WayOut wayout;

// The keyboard and the pad as they are now.
void I_DevicesDown(uint8_t buttons[JB_COUNT])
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
    if (pad) {
        SDL_JoystickUpdate();
        ReadGamepad(buttons);
    }
}

void I_VolumePressStep(I_VolumePress &v, uint8_t buttons[JB_COUNT], double nowms)
{
    const int vol[2] = {JB_VOLUP, JB_VOLDOWN};
    for (int i = 0; i < 2; i++) {
        if (!buttons[vol[i]])
            v.since[i] = -1;
        else if (v.since[i] < 0)
            v.since[i] = nowms;
        else if (nowms - v.since[i] < I_VOLUMEREPEATMS)
            buttons[vol[i]] = 0;
    }
}

static I_VolumePress volumepress;

void I_ReadDevices(uint8_t buttons[JB_COUNT])
{
    I_DevicesDown(buttons);
    double now = I_NowMs();
    if (I_WayOutStep(wayout, buttons, now))
        I_RequestQuit();
    I_VolumePressStep(volumepress, buttons, now);
}
