// The desktop's controller: one virtual pad of 18 buttons driven by the
// keyboard (the table in i_keys.cpp) and a gamepad, and the window's events.

#include "platform/i_input.h"
#include "platform/i_desktop.h"
#include "platform/i_display.h"
#include "platform/i_padlayout.h"
#include "platform/i_resume.h"
#include "platform/i_system.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

void (*i_scriptinput)(uint8_t buttons[18]) = nullptr;
void (*i_recordinput)(const uint8_t buttons[18]) = nullptr;
bool i_playback;
bool i_pauseonfocusloss = true;

static bool quitrequested;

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

static void OpenPad()
{
    if (SDL_NumJoysticks() > 0) {
        vpad.pad = SDL_JoystickOpen(0);
        if (!vpad.pad)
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
    vpad.pad = nullptr; // the old handle goes with the joystick part
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    I_LayOutUnknownPads();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0)
        OpenPad();
}

void *I_OpenJoystick()
{
    if (!i_scriptinput) {
        OpenPad();
        if (padwatch < 0)
            WatchPads();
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

//
// A pause begun or ended holds back the buttons then down: one held when
// the pause came does not end it, and the one that ends it is no press in
// the game.
//
void I_SetPause(int reason, bool on)
{
    int before = i_pausereasons;
    i_pausereasons = on ? (before | reason) : (before & ~reason);
    if ((before != 0) != (i_pausereasons != 0)) {
        I_PauseSound(i_pausereasons != 0);
        if (!i_scriptinput)
            I_HoldButtons();
    }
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
            I_SetPause(PAUSE_KEY, !(i_pausereasons & PAUSE_KEY));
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
            I_SetPause(PAUSE_HIDDEN, !ev.active.gain && i_pauseonfocusloss);
        if (ev.active.state & SDL_APPINPUTFOCUS)
            I_SetPause(PAUSE_FOCUS, !ev.active.gain && i_pauseonfocusloss);
        break;
    }
}

void I_PumpEvents()
{
    CheckPadWatch();
    if (padschanged) {
        padschanged = false;
        RescanPads();
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        HandleEvent(ev);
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
static void ReadRaw(uint8_t buttons[JB_COUNT])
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

static uint8_t holding[JB_COUNT]; // held back until released (I_HoldButtons)

void I_HoldButtons()
{
    uint8_t b[JB_COUNT] = {};
    ReadRaw(b);
    memcpy(holding, b, sizeof(holding));
}

static void ReadDevices(uint8_t buttons[18])
{
    ReadRaw(buttons);
    double now = I_NowMs();
    if (I_WayOutStep(wayout, buttons, now))
        quitrequested = true;
    I_VolumePressStep(volumepress, buttons, now);
    for (int b = 0; b < JB_COUNT; b++) {
        if (!buttons[b])
            holding[b] = 0;
        else if (holding[b])
            buttons[b] = 0;
    }
}

void (*i_pausedvolume)(int step);

//
// While paused no frame polls the controller, but its buttons still work:
// START or A goes on, as the Pause key does (the press itself is held back
// from the game), the volume buttons move the volume and show it, and
// SELECT with START held leaves. A pause that came with the window hidden
// waits for the window.
//
void I_PausedPoll()
{
    I_PumpEvents();
    if (!i_pausereasons)
        return; // the window's events ended it
    uint8_t b[JB_COUNT] = {};
    ReadDevices(b);
    int step = b[JB_VOLUP] ? 1 : b[JB_VOLDOWN] ? -1 : 0;
    if (step && i_pausedvolume) {
        i_pausedvolume(step);
        I_ShowVolume();
        I_Present(true);
    }
    if (b[JB_START] || b[JB_A])
        I_SetPause(PAUSE_KEY | PAUSE_FOCUS, false);
    I_RefreshVolume();
}

void I_JoystickUpdate()
{
    anykeypressed = false;
    I_PumpEvents();

    memset(vpad.buttons, 0, sizeof(vpad.buttons));
    if (i_scriptinput)
        i_scriptinput(vpad.buttons);
    else
        ReadDevices(vpad.buttons);
    if (i_recordinput)
        i_recordinput(vpad.buttons);
    if (vpad.buttons[JB_VOLUP] || vpad.buttons[JB_VOLDOWN])
        I_ShowVolume();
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

// Closing the window, SELECT and START held (I_WayOutStep), or a stop signal
// (SIGTERM, SIGINT, SIGHUP), ends the game as the end screen does: its
// settings and demo are written on the way out.
bool I_QuitRequested()
{
    return quitrequested || I_StopSignal() != 0;
}
