// Start-up and shutdown: the machine comes up, a level stands before the
// first frame, and the exit hook closes everything on the way out.

#include "game/game.h"

#include <cstdio>
#include <cstdlib>

#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "enemies/waves.h"
#include "game/keptgame.h"
#include "platform/i_console.h"
#include "platform/i_input.h"
#include "platform/i_sound.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"

int32_t audio_rate = 22050;
uint16_t audio_format = 0x0010;
int32_t audio_channels = 1;
int32_t audio_buffers = 1024;

//
// InitGameCore: bring the machine up. Any failure here ends the process with
// status 1, and from step 2 on the exit hook closes whatever was opened.
//
void InitGameCore()
{
    InitMath();
    atexit(Terminate);
    RamHack();

    if (I_Init() < 0) {
        fprintf(stderr, "Couldn't initialize SDL: %s\n", I_GetError());
        exit(1);
    }
    if (!I_OpenAudio(audio_rate, audio_format, audio_channels, audio_buffers)) {
        printf("Unable to open audio!\n");
        fflush(stdout);
        // The game's own line says what; SDL's says why, on standard error.
        fprintf(stderr, "%s\n", I_GetError());
        exit(1);
    }
    I_ShowCursor(0);
    if (!I_SetVideoMode()) {
        fprintf(stderr, "Couldn't set 320x240x8 video mode: %s\n", I_GetError());
        exit(1);
    }
    InitPalette();
    I_SetPalette(palette);

    if (I_NumJoysticks() > 0) {
        joy = I_OpenJoystick();
        if (!joy)
            fprintf(stderr, "Couldn't open joystick 0: %s\n", I_GetError());
    }

    LoadSound();
    SetVolume(volume);
}

//
// InitGame: the font's row masks, then a level, so that one stands before
// the first frame although the title comes first. The shade steps are
// arithmetic (ShadeStep), so there are no shade tables to build.
//
void InitGame()
{
    InitFont();
    ResetMap();
}

//
// ApplyOptions: only the options given change, each as the options menu
// changes it (music switched off pauses the track that plays), so that with
// none given the game starts exactly as it always has.
//
void ApplyOptions(const I_GameOptions &o)
{
    if (o.speed >= 0)
        gamespeed = o.speed;
    if (o.sound >= 0)
        soundon = (uint8_t)o.sound;
    if (o.blend >= 0)
        screenblend = (uint8_t)o.blend;
    if (o.volume >= 0)
        SetVolume((uint8_t)o.volume);
    if (o.music >= 0 && o.music != musicon) {
        musicon = (uint8_t)o.music;
        if (musicon == 0)
            PlayMusic(MUS_PAUSE);
        else if (GameMode != MODE_PLAY)
            PlayMusic(MUS_TITLE);
        else if (wave != 0)
            PlayMusic((uint8_t)(((wave / 10) % 2) + 1)); // the block's track, as the menu has it
    }
}

I_GameOptions CurrentOptions()
{
    I_GameOptions o;
    o.speed = gamespeed;
    o.sound = soundon;
    o.music = musicon;
    o.blend = screenblend;
    o.volume = volume;
    return o;
}

bool ContinueGame(const std::string &kept, std::string &why)
{
    if (!ReadKeptGame(kept, why))
        return false;
    GameLoopEnabled = 1;
    I_SetPalette(palette);
    RestoreSound();
    // The picture the game stopped on is on the screen again, as it was
    // when the kept game's frame ended.
    I_FinishUpdate(scrbuf);
    return true;
}

//
// Terminate: the exit hook. Closes audio and SDL; on the console it then
// hands the machine back to its menu program.
//
void Terminate()
{
    I_CloseAudio();
    I_Quit();
    I_ReturnToMenu();
}
