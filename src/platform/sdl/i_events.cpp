// The desktop's window events and its pause: the desktop's own keys, the
// window closed, resized, shown again, its focus lost or given back, and
// what the buttons do while no frame polls them.

#include "platform/i_desktop.h"
#include "platform/i_devices.h"
#include "platform/i_display.h"
#include "platform/i_input.h"
#include "platform/i_system.h"

#include <SDL.h>

int i_pausereasons;
static bool quitrequested;
static bool anykeypressed;

void I_RequestQuit()
{
    quitrequested = true;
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
    anykeypressed = false;
    I_CheckPads();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        HandleEvent(ev);
}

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
    I_PadButtons(b);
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
