// Start-up, the frame loop, the mode dispatch and the end screen.

#include "core/gamecore.h"

#include <cstdio>
#include <cstdlib>

#include "core/hooks.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/models.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/marker.h"
#include "platform/i_console.h"
#include "platform/i_input.h"
#include "platform/i_sound.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "title/title.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/terrain.h"

uint8_t GameLoopEnabled = 1;
int32_t GameMode = MODE_TITLE;
int32_t NextGameMode = MODE_TITLE;
uint32_t count = 0;
int32_t gamespeed = 2;
void *joy = nullptr;

int32_t audio_rate = 22050;
uint16_t audio_format = 0x0010;
int32_t audio_channels = 1;
int32_t audio_buffers = 1024;

GameHooks hooks = {nullptr, nullptr};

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
// InitGame: the shade tables first (they depend on nothing), then a level,
// so that one stands before the first frame although the title comes first.
//
void InitGame()
{
    InitShades();
    InitFont();
    ResetMap();
}

void GameStep()
{
    PlayerIteraction();
    RenderMap();
    RenderCursor();
    RenderObjects();
    RenderGameGUI();
}

//
// EndScreen: mode 6. The quitting button may still be held when it comes up;
// only a fresh press with nothing held from before ends the game.
//
void EndScreen()
{
    if ((count / 20) % 2 == 0) {
        TextPrintf("THANKS FOR PLAYING");
        s_drawtext(80, 120, 15);
    }
    TextPrintf("PRESS ANY KEY TO EXIT...");
    s_drawtext(120, 222, 15);
    // The third line of the end screen has always been empty.
    DrawRect(0, 0, 320, 30, 15);
    DrawRect(60, 100, 260, 150, 15);
    if (buttonpressed == 1)
        GameLoopEnabled = 0;
}

void ProcGameState()
{
    switch (GameMode) {
    case MODE_TITLE:
        ProcGameMainMenu();
        break;
    case MODE_PLAY:
        GameStep();
        break;
    case MODE_END:
        EndScreen();
        break;
    }
    GameMode = NextGameMode;
}

void GameFrame()
{
    PostRender();
    ProcGameState();
}

void GameCoreTick()
{
    CoreProcInput();
    I_FinishUpdate(scrbuf);
    if (gamespeed > 0)
        I_Sleep(gamespeed * 10);
}

//
// FramePass: one pass of the frame loop; false once the loop is to end.
//
static bool FramePass()
{
    GameFrame();
    GameCoreTick();
    count++;
    // Closing the window ends the game the way the end screen does.
    if (I_QuitRequested())
        GameLoopEnabled = 0;
    if (hooks.frameend)
        hooks.frameend();
    return GameLoopEnabled != 0;
}

//
// StartGameLoop: the platform runs the passes, a plain loop on the desktop
// and the browser's own frame callback in a web page.
//
void StartGameLoop()
{
    if (GameLoopEnabled)
        I_FrameLoop(FramePass);
}

void ShutDownCore()
{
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
