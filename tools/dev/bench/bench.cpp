// wirekeep-bench: what a frame costs, set against the least a frame can cost.
// Prints figures; nothing here is a pass or a fail.
//
// The floor is the one piece of work every frame must do: fade the picture
// one shade step and copy its 76,800 bytes out. Every other figure is also
// printed as a multiple of the floor measured in the same run (the "floor"
// counter), so runs on different machines or loads compare.
//
//   build/wirekeep-bench                 all of it
//   build/wirekeep-bench --benchmark_filter=CombatFrame
//
// Under callgrind (tools/dev/bench/frame_profile.sh), instrumentation is on
// only in the timed loops, where --toggle-collect=TimedFrame counts only the
// timed frames.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <time.h>

#include "core/input.h"
#include "core/state.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "game/keptgame.h"
#include "platform/i_input.h"
#include "port/script.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

double floorns; // nanoseconds of the floor, once measured

// Each benchmark reports its time per frame as a multiple of the floor.
void ReportRatio(benchmark::State &state, double ns)
{
    if (floorns > 0)
        state.counters["floor"] = ns / floorns;
}

// CPU time of this thread: the machine may be shared.
double CpuNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// Runs the loop; the CPU time of one pass, in nanoseconds. Under callgrind
// started with --instr-atstart=no only the loop is instrumented, so the
// calls it counts are the timed frames' alone, not the set-up's.
template <class F> double TimeLoop(benchmark::State &state, F frame)
{
    CALLGRIND_START_INSTRUMENTATION;
    double t0 = CpuNs();
    for (auto _ : state)
        frame();
    double ns = CpuNs() - t0;
    CALLGRIND_STOP_INSTRUMENTATION;
    return state.iterations() ? ns / state.iterations() : 0;
}

// One frame of the game as the frame loop runs it, without presenting it.
inline void PlayFrame()
{
    GameTick(false);
}

// The frames that are timed. Not inlined, so that callgrind can count them
// alone.
__attribute__((noinline)) void TimedFrame()
{
    PlayFrame();
}

Script combat;

void ScriptInput(uint8_t buttons[JB_COUNT])
{
    combat.Next(buttons);
}

// The machine as start-up leaves it, without a platform: the sound calls
// find no mixer open and do nothing, and the controller is the script.
void InitTables()
{
    static bool ready = false;
    if (ready)
        return;
    InitMath();
    InitPalette();
    InitFont();
    ready = true;
}

//
// The combat replay from its first frame up to frame `to`, in process, as
// the replay tool plays it.
//
void PlayCombatTo(uint32_t to)
{
    if (combat.steps.empty()) {
        std::ifstream f(WIREKEEP_REPLAY_DIR "/combat.txt", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string error;
        if (!ParseScript(ss.str(), combat, error)) {
            fprintf(stderr, "combat.txt: %s\n", error.c_str());
            exit(2);
        }
        i_scriptinput = ScriptInput;
        joy = I_OpenJoystick();
    }
    InitTables();
    combat.step = 0;
    combat.used = 0;
    count = 0;
    GameMode = NextGameMode = MODE_TITLE;
    memset(vbutton, 0, sizeof(vbutton));
    memset(button, 0, sizeof(button));
    dpad = olddpad = DIR_NONE;
    memset(camera, 0, sizeof(camera));
    memset(tcamera, 0, sizeof(tcamera));
    memset(scrbuf, 0, sizeof(scrbuf));
    ResetMap();
    while (count < to)
        PlayFrame();
}

// The floor: a fade in place and a copy out, the least a frame costs.
void BM_Floor(benchmark::State &state)
{
    InitTables();
    static uint8_t out[SCREENSIZE];
    for (int i = 0; i < SCREENSIZE; i++)
        scrbuf[i] = (uint8_t)(i * 7);
    screenblend = 1;
    double ns = TimeLoop(state, [] {
        PostRender();
        memcpy(out, scrbuf, sizeof(out));
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    });
    floorns = ns;
    ReportRatio(state, ns);
}
BENCHMARK(BM_Floor)->MinTime(0.5);

//
// The combat game at frame 6000, the same every time it is asked for: played
// there once, then put back from its kept game, so that each repetition of a
// benchmark (--benchmark_repetitions) plays the same frames, with the same
// random numbers and the same turrets' reload times.
//
void CombatAt6000()
{
    static std::string at6000;
    static size_t step;
    static int used;
    if (at6000.empty()) {
        PlayCombatTo(6000);
        at6000 = WriteKeptGame();
        step = combat.step;
        used = combat.used;
        return;
    }
    std::string why;
    if (!ReadKeptGame(at6000, why)) {
        fprintf(stderr, "the combat game's kept game: %s\n", why.c_str());
        exit(2);
    }
    combat.step = step;
    combat.used = used;
}

//
// A play frame of the combat replay in waves 9 to 12: the game is played to
// frame 6000, then frames 6000 to 7999 are timed, each once. The same frames
// are timed in every run and every repetition.
//
void BM_CombatFrame(benchmark::State &state)
{
    CombatAt6000();
    double ns = TimeLoop(state, [] { TimedFrame(); });
    state.counters["wave"] = wave;
    // The game's state after the timed frames, the same in every repetition.
    const std::string end = WriteKeptGame();
    state.counters["end_crc"] = KeptGameCRC(end, end.size());
    ReportRatio(state, ns);
}
BENCHMARK(BM_CombatFrame)->Iterations(2000);

//
// The worst case: the whole mob pool alive and held in view, 66 turrets of
// every type around them, and the line pool full: the slowing rays alone
// spawn hundreds of lines a frame, so every frame fills the pool and every
// shot after that replaces a live line. The mobs are put back in place before each frame
// and never die.
//
struct Held {
    int32_t x, y;
};
Held held[MAXMOBS];

void SetUpWorstCase()
{
    InitTables();
    i_scriptinput = nullptr;
    joy = nullptr;
    GameMode = NextGameMode = MODE_PLAY;
    count = 1000;
    ResetMap();
    NewWave(); // wave 1: the path field is measured
    wavemobleft = 0;
    wavedelay = 0;
    const int mx = cursorx / FRACUNIT, my = cursory / FRACUNIT;
    // Turrets on 66 of the 180 cells in view, the types in turn.
    int t = 0;
    for (int y = my - 6; y <= my + 5 && t < 66; y++)
        for (int x = mx - 7; x <= mx + 7 && t < 66; x++)
            if ((x + 2 * y) % 3 == 0 && x >= 0 && y >= 0 && x < MAPW && y < MAPW)
                map[x * MAPW + y] = (uint8_t)(CELL_MINIGUN + t++ % 6);
    // Mobs spread over the view, on squares from which the base is reachable;
    // half of them flying.
    int n = 0;
    for (int k = 0; n < MAXMOBS && k < 4096; k++) {
        int32_t x = (mx - 7) * FRACUNIT + (k % 15) * FRACUNIT + (k / 15 % 4) * 16000;
        int32_t y = (my - 6) * FRACUNIT + (k / 60 % 12) * FRACUNIT + (k / 720) * 9000;
        if (x < 0 || y < 0 || x >= MAPW * FRACUNIT || y >= MAPW * FRACUNIT)
            continue;
        int sq = PATHW * (x / PATHSQUARE) + y / PATHSQUARE;
        if (aimap[sq] == 0 || aimap[sq] >= AIM_UNREACHED)
            continue;
        held[n] = {x, y};
        mob_t &m = mob[n];
        m = mob_t{};
        m.color = 9 + n % 6;
        m.model = n % 4;
        m.alt = n % 2 ? 20000 : 1000;
        n++;
    }
}

void HoldWorstCase()
{
    for (int i = 0; i < MAXMOBS; i++) {
        mob[i].hp = 1 << 30;
        mob[i].speed = 0;
        mob[i].x = held[i].x;
        mob[i].y = held[i].y;
    }
    lives = 20;
    NextGameMode = GameMode = MODE_PLAY;
}

void BM_WorstFrame(benchmark::State &state)
{
    SetUpWorstCase();
    for (int i = 0; i < 30; i++) {
        HoldWorstCase();
        PlayFrame();
    }
    double ns = TimeLoop(state, [] {
        HoldWorstCase();
        TimedFrame();
    });
    int mobs = 0;
    for (int i = 0; i < MAXMOBS; i++)
        mobs += mob[i].hp > 0;
    state.counters["mobs"] = mobs;
    ReportRatio(state, ns);
}
BENCHMARK(BM_WorstFrame)->MinTime(0.5);

// The title screen with nothing pressed.
void BM_TitleFrame(benchmark::State &state)
{
    InitTables();
    i_scriptinput = nullptr;
    joy = nullptr;
    ResetMap();
    GameMode = NextGameMode = MODE_TITLE;
    for (int i = 0; i < 60; i++)
        PlayFrame();
    double ns = TimeLoop(state, [] { TimedFrame(); });
    ReportRatio(state, ns);
}
BENCHMARK(BM_TitleFrame)->MinTime(0.5);

//
// What keeping the game at a wave's start costs the frame: the kept game
// made on the game's thread (the write to the disk and its flush run on a
// thread of their own). The combat game at frame 6000.
//
void BM_KeepGame(benchmark::State &state)
{
    CombatAt6000();
    size_t bytes = 0;
    double ns = TimeLoop(state, [&] { bytes += WriteKeptGame().size(); });
    state.counters["bytes"] = (double)bytes / (double)state.iterations();
    ReportRatio(state, ns);
}
BENCHMARK(BM_KeepGame)->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
