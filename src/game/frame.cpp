// The frame loop. Everything that happens in a frame is listed here, in the
// order it happens: GameFrame for every mode, GameStep for play.

#include "game/game.h"

#include "core/hooks.h"
#include "core/input.h"
#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/models.h"
#include "enemies/waves.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/marker.h"
#include "player/options.h"
#include "raster/screen.h"
#include "title/title.h"
#include "world/terrain.h"
#include "zl/pipeline.h"

//
// The play frame, mode 5, in three steps. All of its logic runs before any
// of its drawing, and each drawing step paints over the ones before it. The
// two pieces of input read at the end (the BUY panel's selection and the
// options menu) act from the next frame on. The tests and the benchmark call
// these steps; nothing else lists them.
//
void PlayLogic()
{
    PlayerIteraction(); // camera target, cursor, mode buttons, the marker choice
    PlayerAction();     // build, buy or sell on the cursor's cell
    PlayerMenuButton(); // START opens the menu, without a click or a flash
    ProcAi();           // spawning, mob steps and turret fire, the wave countdown
}

void PlayScene()
{
    DrawFlash();    // a mode change's white or a lost life's red, under everything
    RenderMap();    // the terrain around the cursor
    RenderCursor(); // the marker over the cursor's cell
    RenderMobs();   // the object pass: the mobs first,
    RenderLines();  // then the line effects, which also move and age here
}

void PlayPanels()
{
    RenderGameGUI(); // the HUD and the panel of the current mode
    // Input read at the end of the frame, inside the panels.
    if (cursormode == CM_BUY) {
        ProcBuyMenu();        // X and Y pick the turret to buy
        RenderBuySelection(); // the choice, as it now stands
    } else if (cursormode == CM_MENU) {
        ProcMainMenu();
    }
}

void GameStep()
{
    PlayLogic();
    PlayScene();
    PlayPanels();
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

//
// GameFrame: one frame's picture. The view is built from the smoothed
// camera as it stood before this frame; the camera then glides one step
// toward its target, in every mode.
//
void GameFrame()
{
    zlclearscene();  // this frame's view, then the camera glide
    PostRender();    // fade the last frame one shade step, or clear it
    ProcGameState(); // the handler of the current mode
}

//
// GameCoreTick: input is polled after the frame is drawn and before it is
// shown, so every handler sees the buttons as they were at the end of the
// frame before. Unshown, the frame is neither presented nor paced (the
// benchmark's frames).
//
void GameCoreTick(bool show)
{
    CoreProcInput();
    if (!show)
        return;
    I_FinishUpdate(scrbuf);
    if (gamespeed > 0)
        I_Sleep(gamespeed * 10);
}

void GameTick(bool show)
{
    GameFrame();
    GameCoreTick(show);
    count++;
}

//
// FramePass: one pass of the frame loop; false once the loop is to end.
//
static bool FramePass()
{
    int32_t shown = GameMode;
    GameTick(true);
    // Closing the window ends the game the way the end screen does; on the
    // desktop any key ends the end screen too, as it says, not only the
    // keys of the console's buttons.
    if (I_QuitRequested() || (shown == MODE_END && I_AnyKeyPressed()))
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
