// wirekeep-bench: what one frame costs, piece by piece, without presenting it.
// Prints figures; nothing here is a pass or a fail.

#include <benchmark/benchmark.h>

#include <cstring>

#include "core/state.h"
#include "game/game.h"
#include "core/input.h"
#include "enemies/models.h"
#include "enemies/waves.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/marker.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "title/title.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"
#include "world/terrain.h"

namespace {

// A game in progress: the tables built, a level, the camera settled on the
// SCAN view of the starting position. No platform is started: the sound
// calls find no mixer open and do nothing.
void SetUpGame()
{
    static bool ready = false;
    if (!ready) {
        InitMath();
        InitPalette();
        InitShades();
        InitFont();
        ready = true;
    }
    ResetMap();
    cursormode = 0;
    memset(vbutton, 0, sizeof(vbutton));
    dpad = olddpad = -1;
    for (int i = 0; i < 60; i++) {
        zlclearscene();
        PostRender();
        PlayerIteraction();
        PlayerAction();
        ProcAi();
    }
}

void BM_PostRenderFade(benchmark::State &state)
{
    SetUpGame();
    screenblend = 1;
    for (auto _ : state) {
        PostRender();
        benchmark::DoNotOptimize(scrbuf);
    }
}
BENCHMARK(BM_PostRenderFade);

void BM_DrawLine2(benchmark::State &state)
{
    SetUpGame();
    int i = 0;
    for (auto _ : state) {
        DrawLine2(i % 300, 10, 319 - i % 300, 230, 15);
        i++;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawLine2);

void BM_RenderMap(benchmark::State &state)
{
    SetUpGame();
    for (auto _ : state) {
        zlclearscene();
        RenderMap();
        count++;
    }
}
BENCHMARK(BM_RenderMap);

void BM_RenderGameGUI(benchmark::State &state)
{
    SetUpGame();
    for (auto _ : state) {
        RenderGameGUI();
        count++;
    }
}
BENCHMARK(BM_RenderGameGUI);

void BM_TitleFrame(benchmark::State &state)
{
    SetUpGame();
    GameMode = NextGameMode = MODE_TITLE;
    for (auto _ : state) {
        GameFrame();
        count++;
    }
}
BENCHMARK(BM_TitleFrame);

// A whole play frame, logic and drawing, with a wave on the road.
void BM_PlayFrame(benchmark::State &state)
{
    SetUpGame();
    GameMode = NextGameMode = MODE_PLAY;
    wavedelay = 1;
    for (int i = 0; i < 300; i++) {
        GameFrame();
        count++;
    }
    for (auto _ : state) {
        GameFrame();
        count++;
        if (GameMode != MODE_PLAY) {
            state.PauseTiming();
            SetUpGame();
            GameMode = NextGameMode = MODE_PLAY;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayFrame);

} // namespace

BENCHMARK_MAIN();
