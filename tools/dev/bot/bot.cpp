// wirekeep-bot: plays a long game in-process and writes its presses as a
// replay script. It starts a game from the title, goes to BUY and works
// through a fixed build order (below): for each entry it walks the cursor
// there with the d-pad, picks the turret with X and Y, and presses A once the
// funds allow. It reads the game's own state between polls, so every press
// lands where it is meant to; the script it writes replays the same game in
// build/wirekeep-replay, which is what the regression test checks.
//
//   tools/dev/bot/build.sh && build/wirekeep-bot [WAVE] > tests/replays/long-game.txt
//
// WAVE (40 unless given) is the wave to reach; the game is played on for a
// while after it starts, then the script ends. A summary per wave goes to
// stderr; the exit status is 1 when the game was lost or the wave not reached.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/state.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "player/build.h"
#include "player/cursor.h"
#include "world/level.h"

namespace {

constexpr uint32_t Bit(int b)
{
    return 1u << b;
}

// What a build-order entry puts on its cell: a bare mount or a tower index.
enum { MOUNT = -1, MINIGUN = 0, ANTIAIR, ARTILER, SLOWRAY, SNIPER, PLANT };
const char *const whatnames[] = {"a mount",   "a MINIGUN", "an ANTIAIR", "an ARTILER",
                                 "a SLOWRAY", "a SNIPER",  "a PLANT"};

struct Goal {
    int x, y;
    int what;
};

//
// The build order. Every mob walks the last stretch of road to the base, so
// the turrets stand there: first by the column of road that runs down to the
// base (x 26-27), then on the island the road loops around at (26-29, 34-35),
// whose turrets reach some sixteen cells of road. Plants go in early on the
// mounts below the base, where they pay for themselves over the game.
//
const Goal plan[] = {
    {28, 42, MINIGUN},
    {29, 46, PLANT},
    {25, 42, MINIGUN},
    {28, 46, PLANT},
    {27, 35, MINIGUN},
    {27, 46, PLANT},
    {26, 34, ANTIAIR},
    {26, 46, PLANT},
    {26, 35, ARTILER},
    {27, 34, SLOWRAY},
    {28, 40, ARTILER},
    {25, 44, ANTIAIR},
    {28, 35, ARTILER},
    {28, 34, ARTILER},
    {29, 35, ARTILER},
    {29, 34, ARTILER},
    {25, 40, ARTILER},
    {28, 41, SLOWRAY},
    {25, 41, ARTILER},
    {25, 43, ARTILER},
    // Wave 25 opens the far corner where the road comes down the right-hand
    // side and turns (x 52-59, y 44-51): every later wave passes it soon
    // after it enters, and mobs killed there end their waves early. Its
    // lower half opens at wave 25, its upper half at wave 27.
    {56, 50, ARTILER},
    {56, 51, SLOWRAY},
    {57, 50, ARTILER},
    {55, 50, ARTILER},
    {57, 51, ARTILER},
    {55, 51, ARTILER},
    {55, 47, SLOWRAY},
    {54, 47, ARTILER},
    {54, 46, ARTILER},
    {56, 47, ARTILER},
    {54, 45, ARTILER},
    {57, 47, ARTILER},
    {28, 43, ARTILER},
    {29, 43, ARTILER},
    {25, 45, ARTILER},
    {25, 46, ARTILER},
    {29, 38, ARTILER},
    {28, 38, ARTILER},
    {29, 39, ARTILER},
    {28, 39, ARTILER},
    {25, 38, ARTILER},
    {25, 39, ARTILER},
    {24, 34, ARTILER},
    {24, 35, ARTILER},
    {25, 36, ARTILER},
    {25, 37, ARTILER},
};
constexpr size_t PLANSIZE = sizeof(plan) / sizeof(plan[0]);

int target = 40;                                   // the wave to reach
uint32_t endframe = 0;                             // set once the target wave has started
std::vector<uint32_t> polls;                       // the buttons of every poll so far
std::vector<std::pair<size_t, std::string>> notes; // a comment before poll n
size_t goal = 0;
int lastwave = -1;
bool lost = false;

int MountPrice(int t)
{
    static const int price[7] = {10, 50, 15, 30, 50, 40, 50};
    return t >= 0 && t <= 6 ? price[t] : 1 << 30;
}

int Cell(int x, int y)
{
    return map[x * MAPW + y];
}

void Note(const std::string &text)
{
    notes.emplace_back(polls.size(), text);
}

// Is the entry done, or can it never be (something else stands there)?
bool Settled(const Goal &g)
{
    int t = Cell(g.x, g.y);
    if (g.what == MOUNT)
        return t >= CELL_MOUNT || t == CELL_ROAD || t == CELL_BASE;
    if (t == CELL_MINIGUN + g.what)
        return true;
    if (t > CELL_MOUNT || t == CELL_ROAD || t == CELL_BASE) {
        fprintf(stderr, "bot: (%d, %d) holds %d; %s is left out\n", g.x, g.y, t,
                whatnames[g.what + 1]);
        return true;
    }
    return false;
}

//
// The d-pad direction of the first step of a shortest walk over open cells
// from (x, y) to (tx, ty); the cursor cannot enter a region that is not open.
// Diagonal steps are taken only where both cells beside them are open too.
//
uint32_t Steer(int x, int y, int tx, int ty)
{
    static const int dirs[8][3] = {
        {0, -1, JB_UP},      {1, 0, JB_RIGHT},     {0, 1, JB_DOWN},      {-1, 0, JB_LEFT},
        {1, -1, JB_UPRIGHT}, {1, 1, JB_DOWNRIGHT}, {-1, 1, JB_DOWNLEFT}, {-1, -1, JB_UPLEFT},
    };
    // Search backwards from the target so the first step is read off directly.
    std::vector<int> dist(MAPW * MAPW, -1);
    std::deque<int> queue;
    dist[tx * MAPW + ty] = 0;
    queue.push_back(tx * MAPW + ty);
    while (!queue.empty()) {
        int c = queue.front();
        queue.pop_front();
        int cx0 = c / MAPW, cy0 = c % MAPW;
        for (const auto &d : dirs) {
            int nx = cx0 + d[0], ny = cy0 + d[1];
            if (!CellOpen(nx, ny) || dist[nx * MAPW + ny] >= 0)
                continue;
            if (d[0] && d[1] && (!CellOpen(cx0, ny) || !CellOpen(nx, cy0)))
                continue;
            dist[nx * MAPW + ny] = dist[c] + 1;
            queue.push_back(nx * MAPW + ny);
        }
    }
    int here = dist[x * MAPW + y];
    for (const auto &d : dirs) {
        int nx = x + d[0], ny = y + d[1];
        if (!CellOpen(nx, ny) || dist[nx * MAPW + ny] != here - 1)
            continue;
        if (d[0] && d[1] && (!CellOpen(x, ny) || !CellOpen(nx, y)))
            continue;
        return Bit(d[2]);
    }
    return 0;
}

// The buttons for the next poll, from the state the last frame left.
uint32_t Decide()
{
    size_t n = polls.size();
    // The title: NEW GAME with A, as combat.txt does.
    if (n == 0)
        Note("The title: NEW GAME with A.");
    if (n < 10)
        return 0;
    if (n == 10)
        return Bit(JB_A);
    if (n < 32 || GameMode != MODE_PLAY)
        return 0;
    // A button that acts on its first frame down is let go before the next press.
    if (polls.back() & (Bit(JB_A) | Bit(JB_R) | Bit(JB_X) | Bit(JB_Y)))
        return 0;
    if (cursormode != CM_BUY) {
        if (n == 32)
            Note("SCAN -> BUY, for the whole game.");
        return Bit(JB_R);
    }
    while (goal < PLANSIZE && Settled(plan[goal]))
        goal++;
    if (goal == PLANSIZE)
        return 0;
    const Goal &g = plan[goal];
    if (!CellOpen(g.x, g.y))
        return 0;
    int x = cursorx >> 16, y = cursory >> 16;
    if (x != g.x || y != g.y)
        return Steer(x, y, g.x, g.y);
    int t = Cell(g.x, g.y);
    if (t <= CELL_LOWLAND_POOL)
        return funds >= MountPrice(t) ? Bit(JB_A) : 0;
    if (towermenu != g.what)
        return Bit(towermenu < g.what ? JB_X : JB_Y);
    return funds >= tower_cost[g.what] ? Bit(JB_A) : 0;
}

void Poll(uint8_t buttons[JB_COUNT])
{
    size_t before = goal;
    uint32_t b = Decide();
    if (goal != before || (polls.size() == 33 && goal == 0)) {
        // A new entry begins: say what it is, where the script reader can see it.
        if (goal < PLANSIZE) {
            const Goal &g = plan[goal];
            Note("Wave " + std::to_string(wave) + ", " + std::to_string(funds) +
                 " GP: " + whatnames[g.what + 1] + " at (" + std::to_string(g.x) + ", " +
                 std::to_string(g.y) + ").");
        }
    }
    polls.push_back(b);
    for (int i = 0; i < JB_COUNT; i++)
        buttons[i] = (b >> i) & 1;
}

void FrameEnd()
{
    if (GameMode == MODE_PLAY && wave != lastwave) {
        int turrets = 0, plants = 0;
        for (int c = 0; c < MAPW * MAPW; c++) {
            turrets += map[c] >= CELL_MINIGUN && map[c] <= CELL_SNIPER;
            plants += map[c] == CELL_PLANT;
        }
        fprintf(
            stderr,
            "frame %6u  wave %2d  lives %2d  funds %4d  turrets %2d  plants %d  (build order %zu/%zu)\n",
            count, wave, lives, funds, turrets, plants, goal, PLANSIZE);
        lastwave = wave;
        if (wave >= target && !endframe)
            endframe = (count + 200 + 99) / 100 * 100; // see the wave come in
    }
    if (count > 40 && GameMode != MODE_PLAY) {
        lost = true;
        GameLoopEnabled = 0;
    }
    if (endframe && count >= endframe)
        GameLoopEnabled = 0;
}

void WriteScript()
{
    printf(
        "# A long game, written by tools/dev/bot/bot.cpp (wirekeep-bot %d); regenerate it rather than edit it.\n",
        target);
    size_t note = 0;
    size_t i = 0;
    while (i < polls.size()) {
        while (note < notes.size() && notes[note].first <= i)
            printf("# %s\n", notes[note++].second.c_str());
        size_t j = i + 1;
        size_t stop = note < notes.size() ? notes[note].first : polls.size();
        while (j < polls.size() && j < stop && polls[j] == polls[i])
            j++;
        printf("%zu", j - i);
        for (int b = 0; b < JB_COUNT; b++)
            if (polls[i] & Bit(b))
                printf(" %s", i_buttonnames[b]);
        printf("\n");
        i = j;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        target = atoi(argv[1]);
    i_nodelay = true;
    i_scriptinput = Poll;
    hooks.frameend = FrameEnd;
    I_FindDataDir(argv[0]);
    InitGameCore();
    InitGame();
    StartGameLoop();

    WriteScript();
    fprintf(stderr, "ended at frame %u: wave %d, lives %d, funds %d, GameMode %d\n", count, wave,
            lives, funds, GameMode);
    return lost || wave < target ? 1 : 0;
}
