// The console's controller: its joystick 0, whose 18 buttons are the game's,
// or a replay script in its place.

#include "platform/i_display.h"
#include "platform/i_input.h"
#include "platform/i_resume.h"

#include <SDL.h>

void (*i_scriptinput)(uint8_t buttons[18]) = nullptr;
void (*i_recordinput)(const uint8_t buttons[18]) = nullptr;
bool i_playback;
bool i_pauseonfocusloss = true;

static bool quitrequested;

static uint8_t scripted[JB_COUNT];
static SDL_Joystick *joystick;
static uint8_t pad[JB_COUNT];     // the joystick's buttons at the last update
static uint8_t holding[JB_COUNT]; // held back until released (I_HoldButtons)

// A replay script is a controller of its own, whether or not the console's
// is there.
int I_NumJoysticks()
{
    return i_scriptinput ? 1 : SDL_NumJoysticks();
}

void *I_OpenJoystick()
{
    if (i_scriptinput)
        return scripted;
    joystick = SDL_JoystickOpen(0);
    return joystick;
}

void I_JoystickUpdate()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT)
            quitrequested = true;
    SDL_JoystickUpdate();
    if (i_scriptinput) {
        i_scriptinput(scripted);
    } else {
        for (int n = 0; n < JB_COUNT; n++) {
            pad[n] = joystick ? (uint8_t)SDL_JoystickGetButton(joystick, n) : 0;
            if (!pad[n])
                holding[n] = 0;
            else if (holding[n])
                pad[n] = 0;
        }
    }
    const uint8_t *b = i_scriptinput ? scripted : pad;
    if (i_recordinput)
        i_recordinput(b);
    if (b[JB_VOLUP] || b[JB_VOLDOWN])
        I_ShowVolume();
}

void (*i_pausedvolume)(int step);

// The console has no pause of its own; the press that went on with a kept
// game is held back as on the desktop.
void I_HoldButtons()
{
    SDL_JoystickUpdate();
    for (int n = 0; n < JB_COUNT; n++)
        holding[n] = joystick ? (uint8_t)SDL_JoystickGetButton(joystick, n) : 0;
}

bool I_AnyKeyPressed()
{
    return false; // the console's buttons are all the game's own
}

int I_JoystickButton(void *joy, int n)
{
    if (!joy || n < 0 || n >= JB_COUNT)
        return 0;
    return i_scriptinput ? scripted[n] : pad[n];
}

bool I_QuitRequested()
{
    return quitrequested;
}
