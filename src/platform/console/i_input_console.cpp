// The console's controller: its joystick 0, whose 18 buttons are the game's,
// or a replay script in its place.

#include "platform/i_input.h"
#include "platform/i_resume.h"

#include <SDL.h>

void (*i_scriptinput)(uint8_t buttons[18]) = nullptr;
void (*i_recordinput)(const uint8_t buttons[18]) = nullptr;
bool i_playback;
bool i_pauseonfocusloss = true;

static bool quitrequested;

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

// The console has no pause picture: a resumed game goes on at once.
void I_PauseGame()
{}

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

bool I_QuitRequested()
{
    return quitrequested;
}
