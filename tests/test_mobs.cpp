// Mob movement and turret fire, its search held to the plain one it replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/mobs.h"
#include "enemies/turretfire.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "testutil.h"

namespace {

// RecordEvent fills this list through Heard(), and each SetUp clears it.
std::vector<std::string> &events = Heard();

// A plain field for fixtures: ground everywhere, every square blocked and
// walking toward decreasing y, no turrets, no stamps.
struct MobsTest : ::testing::Test {
    // aimap and dirmap are 32 by 32, one entry per 2 by 2 block of cells, indexed 32 * (x / 2) + y
    // / 2.
    void SetUp() override
    {
        FreshGame();
        events.clear();
        hooks.event = RecordEvent;
        memset(map, CELL_GROUND, sizeof(map));
        memset(turret0, 0, sizeof(turret0));
        for (int i = 0; i < 32 * 32; i++) {
            aimap[i] = AIM_BLOCKED;
            dirmap[i] = 0;
        }
        // count - 0 is more than every turret's reload (at most 80 frames), so each turret is
        // ready on the first frame.
        count = 1000;
        wave = 1;
        NextGameMode = MODE_PLAY;
    }
    // Leaves no recorder behind for tests that do not use this fixture.
    void TearDown() override { hooks.event = nullptr; }
};

// A mob standing still in the middle of cell (x, y).
mob_t &Mob(int slot, int x, int y, int32_t alt = 0, int32_t hp = 100000)
{
    mob_t &m = mob[slot];
    m.hp = hp;
    m.color = 2;
    m.model = 0;
    // At speed 0 the mob stays in its cell while turrets fire, though the ease toward the centre
    // line still moves x.
    m.speed = 0;
    m.x = x * 65536 + 32768;
    m.y = y * 65536 + 32768;
    m.alt = alt;
    m.angle = 0;
    m.hit = 0;
    return m;
}

// map is stored x-major, 64 cells per column.
uint8_t &Cell(int x, int y)
{
    return map[x * 64 + y];
}

int LiveLines()
{
    int n = 0;
    for (int i = 0; i < 128; i++)
        n += vline[i].life > 0;
    return n;
}

// One frame of mob logic; the lines of the frame are aged away afterwards
// the way the renderer would, without drawing.
int Frame()
{
    // Clearing first means the returned count is only the lines MobAi spawned this frame. count
    // moves on afterwards, so each call is one tick.
    ClearLines();
    MobAi();
    int n = LiveLines();
    count++;
    return n;
}

// A turret fires only when count - stamp is more than its reload, so shots come reload + 1 frames
// apart.
TEST_F(MobsTest, ReloadOfEachTurret)
{
    // Turret, altitude it can reach, frames between shots, damage.
    const struct {
        int type, alt, every, damage;
    } cases[] = {
        {CELL_MINIGUN, 0, 11, 1},
        {CELL_ANTIAIR, 80000, 21, 5},
        {CELL_ARTILER, 0, 51, 10},
        {CELL_SNIPER, 0, 81, 30},
    };
    for (auto c : cases) {
        // SetUp is rerun so each case starts from a fresh field, with stamps and events cleared.
        SetUp();
        Cell(20, 20) = (uint8_t)c.type;
        mob_t &m = Mob(0, 21, 21, c.alt);
        std::vector<uint32_t> shots;
        for (int f = 0; f < 200; f++) {
            // Taken before Frame increments count, because the turret is stamped with the frame it
            // fired in.
            uint32_t now = count;
            int32_t hp = m.hp;
            Frame();
            if (m.hp != hp) {
                shots.push_back(now);
                EXPECT_EQ(hp - m.hp, c.damage);
                EXPECT_EQ(turret0[20 * 64 + 20], now);
            }
        }
        ASSERT_GE(shots.size(), 2u) << c.type;
        EXPECT_EQ(shots[0], 1000u) << "a stamp of 0 is long past";
        for (size_t i = 1; i < shots.size(); i++)
            EXPECT_EQ(shots[i] - shots[i - 1], (uint32_t)c.every) << "turret " << c.type;
    }
}

TEST_F(MobsTest, ReloadAcrossTheCounterWrap)
{
    Cell(20, 20) = CELL_MINIGUN;
    Mob(0, 21, 21);
    // Unsigned subtraction: 2 - 0xFFFFFFF8 is 10, not more than the minigun's reload; at count 3
    // it is 11.
    turret0[20 * 64 + 20] = 0xFFFFFFF8u;
    count = 2; // 10 frames after the stamp: not yet
    Frame();
    EXPECT_EQ(mob[0].hp, 100000);
    Frame(); // 11 frames
    EXPECT_EQ(mob[0].hp, 99999);
    EXPECT_EQ(turret0[20 * 64 + 20], 3u);
}

// A turret reaches a mob only when both |dx| and |dy| in cells are less than its range. Distance
// range - 1 fires and distance range does not, in all eight directions.
TEST_F(MobsTest, RangeIsChebyshevInWholeCells)
{
    const struct {
        int type, range, alt;
    } turrets[] = {
        {CELL_MINIGUN, 3, 0}, {CELL_ANTIAIR, 4, 80000}, {CELL_ARTILER, 4, 0},
        {CELL_SLOWRAY, 4, 0}, {CELL_SNIPER, 5, 0},
    };
    const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (auto t : turrets) {
        // rangetower is indexed by turret code minus CELL_MINIGUN.
        EXPECT_EQ(rangetower[t.type - CELL_MINIGUN], t.range);
        for (auto d : dirs) {
            for (int dist : {t.range - 1, t.range}) {
                SetUp();
                Cell(30, 30) = (uint8_t)t.type;
                Mob(0, 30 + d[0] * dist, 30 + d[1] * dist, t.alt);
                int lines = Frame();
                EXPECT_EQ(lines > 0, dist < t.range)
                    << "type " << t.type << " at " << d[0] * dist << "," << d[1] * dist;
            }
        }
        // Off-axis: distance range - 1 on one axis, 1 on the other.
        SetUp();
        Cell(30, 30) = (uint8_t)t.type;
        Mob(0, 30 + t.range - 1, 31, t.alt);
        EXPECT_GT(Frame(), 0);
    }
}

// ANTIAIR needs altitude above 5000 and ARTILER at most 4999, so exactly 5000 is hit by neither.
// The other turrets ignore altitude.
TEST_F(MobsTest, AltitudeRules)
{
    // Altitude, shot by ANTIAIR, shot by ARTILER.
    const struct {
        int alt;
        bool antiair, artiler;
    } cases[] = {
        {0, false, true},    {4999, false, true}, {5000, false, false},
        {5001, true, false}, {8000, true, false}, {80000, true, false},
    };
    for (auto c : cases) {
        for (int type : {CELL_ANTIAIR, CELL_ARTILER, CELL_MINIGUN, CELL_SNIPER, CELL_SLOWRAY}) {
            SetUp();
            Cell(20, 20) = (uint8_t)type;
            Mob(0, 21, 20, c.alt);
            bool shot = Frame() > 0;
            bool expect = type == CELL_ANTIAIR   ? c.antiair
                          : type == CELL_ARTILER ? c.artiler
                                                 : true;
            EXPECT_EQ(shot, expect) << "type " << type << " alt " << c.alt;
            if (!expect) {
                EXPECT_EQ(turret0[20 * 64 + 20], 0u) << "a refused shot keeps the stamp";
            }
        }
    }
}

// A tracer runs from the mob (x, alt, y) to the turret's centre at height top; the line's y is
// height and z is map y. End 2 moves dx/7, dy/7; flak also moves end 1 by dx/6, dy/6; the slow
// ray's beam lives one frame and does not move.
TEST_F(MobsTest, ShotLines)
{
    // Turret at cell (20, 20): shooting point (20.5, 20.5) cells.
    const int32_t tx = 20 * 65536 + 32768, ty = 20 * 65536 + 32768;
    // dy = (19 - 20) * 65536 + 5000 - 32768 = -93304.
    const int32_t mx = 22 * 65536 + 1000, my = 19 * 65536 + 5000;
    const int32_t dx = mx - tx, dy = my - ty;
    struct Expect {
        int type;
        int32_t alt, life, color, top, vx1, vz1;
    };
    const Expect cases[] = {
        {CELL_MINIGUN, 0, 4, 14, 30000, 0, 0}, {CELL_ANTIAIR, 80000, 4, 14, 30000, dx / 6, dy / 6},
        {CELL_ARTILER, 0, 4, 14, 30000, 0, 0}, {CELL_SNIPER, 0, 4, 15, 80000, 0, 0},
        {CELL_SLOWRAY, 0, 1, 5, 30000, 0, 0},
    };
    for (auto c : cases) {
        SetUp();
        Cell(20, 20) = (uint8_t)c.type;
        mob_t &m = Mob(0, 22, 19, c.alt);
        m.x = mx;
        m.y = my;
        MobAi();
        const vline_t &l = vline[0];
        EXPECT_EQ(l.life, c.life) << c.type;
        EXPECT_EQ(l.color, c.color);
        EXPECT_EQ(l.x1, mx);
        EXPECT_EQ(l.y1, c.alt);
        EXPECT_EQ(l.z1, my);
        EXPECT_EQ(l.x2, tx);
        EXPECT_EQ(l.y2, c.top);
        EXPECT_EQ(l.z2, ty);
        EXPECT_EQ(l.vx1, c.vx1);
        EXPECT_EQ(l.vz1, c.vz1);
        EXPECT_EQ(l.vy1, 0);
        EXPECT_EQ(l.vy2, 0);
        bool still = c.type == CELL_SLOWRAY;
        EXPECT_EQ(l.vx2, still ? 0 : dx / 7);
        EXPECT_EQ(l.vz2, still ? 0 : dy / 7);
    }
    // Truncation toward zero: -93304 / 7 is -13329, not -13330.
    EXPECT_EQ(dy / 7, -13329);
}

// Artillery adds four blast lines at the mob after its tracer, each running from a point 10000 to
// one side in x to a point 10000 to one side in z, and thrown outward and up.
TEST_F(MobsTest, ArtilleryBlast)
{
    Cell(20, 20) = CELL_ARTILER;
    mob_t &m = Mob(0, 21, 22);
    const int32_t X = m.x, Y = m.y;
    MobAi();
    EXPECT_EQ(LiveLines(), 5);
    // x1, z1, vx1, x2, z2, vy2, vz2 of the four blast lines.
    const int32_t expect[4][7] = {
        {X - 10000, Y, -20000, X, Y - 10000, 4000, -10000},
        {X + 10000, Y, 20000, X, Y - 10000, 4000, -10000},
        {X - 10000, Y, -20000, X, Y + 10000, 4000, 10000},
        {X + 10000, Y, 20000, X, Y + 10000, 4000, 10000},
    };
    for (int i = 0; i < 4; i++) {
        const vline_t &l = vline[1 + i];
        EXPECT_EQ(l.life, 5);
        EXPECT_EQ(l.color, 14);
        EXPECT_EQ(l.y1, 0);
        EXPECT_EQ(l.y2, 0);
        EXPECT_EQ(l.vy1, 0);
        EXPECT_EQ(l.vz1, 0);
        EXPECT_EQ(l.vx2, 0);
        const int32_t got[7] = {l.x1, l.z1, l.vx1, l.x2, l.z2, l.vy2, l.vz2};
        for (int k = 0; k < 7; k++)
            EXPECT_EQ(got[k], expect[i][k]) << "line " << i << " field " << k;
    }
}

// Both shots land, but hit ends at 1.
TEST_F(MobsTest, TwoTurretsOnOneMob)
{
    Cell(20, 20) = CELL_MINIGUN;
    Cell(22, 22) = CELL_MINIGUN;
    Mob(0, 21, 21);
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(mob[0].hp, 100000 - 2);
    EXPECT_EQ(mob[0].hit, 1);
}

// The stamp written when the turret fires at slot 5 makes it refuse slot 9, also in range, for the
// rest of the frame.
TEST_F(MobsTest, OneTurretTwoMobsLowerSlotOnly)
{
    Cell(20, 20) = CELL_MINIGUN;
    Mob(5, 21, 21);
    Mob(9, 20, 21);
    Frame();
    EXPECT_EQ(mob[5].hp, 100000 - 1);
    EXPECT_EQ(mob[9].hp, 100000);
    EXPECT_EQ(mob[9].hit, 0);
}

// A refusal by altitude writes no stamp, so the turret is still ready for slot 1.
TEST_F(MobsTest, LowerSlotRefusedByAltitudeLeavesTheShotForTheNext)
{
    Cell(20, 20) = CELL_ANTIAIR;
    Mob(0, 21, 21, 0);
    Mob(1, 20, 21, 80000);
    Frame();
    EXPECT_EQ(mob[0].hp, 100000);
    EXPECT_EQ(mob[1].hp, 100000 - 5);
}

// Each mob is inside its turret's range: (2, 2) from the minigun, (4, 4) from the sniper and (3,
// 3) from the artillery, so the search must reach index 63.
TEST_F(MobsTest, TurretsInTheLastRowAndColumn)
{
    Cell(63, 63) = CELL_MINIGUN;
    Cell(63, 10) = CELL_SNIPER;
    Cell(10, 63) = CELL_ARTILER;
    Mob(0, 61, 61);
    Mob(1, 59, 14);
    Mob(2, 13, 60);
    Frame();
    EXPECT_EQ(mob[0].hp, 100000 - 1);
    EXPECT_EQ(mob[1].hp, 100000 - 30);
    EXPECT_EQ(mob[2].hp, 100000 - 10);
}

// The step is speed / 2 in integers, 7001 to 3500, and a second ray does not halve it again.
TEST_F(MobsTest, SlowRayHalvesOnceRoundingDown)
{
    const struct {
        int rays, speed, step;
    } cases[] = {
        {0, 7001, 7001},
        {1, 7001, 3500},
        {2, 7001, 3500},
        {1, 6000, 3000},
    };
    for (auto c : cases) {
        SetUp();
        if (c.rays > 0)
            Cell(20, 20) = CELL_SLOWRAY;
        if (c.rays > 1)
            Cell(19, 20) = CELL_SLOWRAY;
        mob_t &m = Mob(0, 20, 21);
        // The mob is in square (10, 10), whose centre line is 21 cells, so only the walk along
        // code 0 moves it.
        m.x = 20 * 65536 + 65536; // on the square's centre line: no sideways ease
        m.speed = c.speed;
        int32_t y = m.y;
        EXPECT_EQ(Frame(), c.rays) << "one beam per ray";
        EXPECT_EQ(y - m.y, c.step) << c.rays << " rays, speed " << c.speed;
        EXPECT_EQ(m.speed, c.speed) << "the stored speed stays";
        EXPECT_EQ(m.hit, 0) << "a ray does no damage";
        EXPECT_EQ(turret0[20 * 64 + 20], 0u);
    }
}

// The slow ray keeps no reload: a beam goes to every mob in range each frame.
TEST_F(MobsTest, SlowRayBeamEveryFrame)
{
    Cell(20, 20) = CELL_SLOWRAY;
    Mob(0, 21, 21);
    Mob(1, 22, 22);
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(Frame(), 2) << "every mob in range, every frame";
}

TEST_F(MobsTest, KillPaysTheWavesRewardAndLeavesDebris)
{
    wave = 39; // reward 15
    Cell(20, 20) = CELL_SNIPER;
    // Hp 30 taken by one sniper shot leaves exactly 0.
    mob_t &m = Mob(0, 21, 21, 0, 30); // exactly the sniper's damage
    m.color = 7;
    const int32_t x = m.x;
    funds = 0;
    MobAi();
    EXPECT_EQ(m.hp, 0);
    EXPECT_EQ(funds, 15);
    // The tracer plus four debris lines in the mob's colour, each life 20 and rising at 2000.
    EXPECT_EQ(LiveLines(), 5);
    for (int i = 1; i <= 4; i++) {
        EXPECT_EQ(vline[i].life, 20);
        EXPECT_EQ(vline[i].color, 7);
        EXPECT_EQ(vline[i].y1, 0);
        EXPECT_EQ(vline[i].vy1, 2000);
    }
    EXPECT_EQ(vline[1].x1, x - 32768) << "debris is placed before the walk";
    // x still changes at speed 0 because it eases from 21.5 cells toward the centre line at 21:
    // -32768 / 6.
    EXPECT_NE(m.x, x);
    funds = 0;
    MobAi();
    EXPECT_EQ(funds, 0) << "a dead mob is skipped";
}

// Two snipers deal 60 to hp 31. The hp is clamped to 0 and the wave 1 reward of 1 is paid once.
TEST_F(MobsTest, OverkillStillPaysOnce)
{
    Cell(20, 20) = CELL_SNIPER;
    Cell(22, 22) = CELL_SNIPER;
    mob_t &m = Mob(0, 21, 21, 0, 31);
    funds = 0;
    MobAi();
    EXPECT_EQ(m.hp, 0) << "set to 0, not left negative";
    EXPECT_EQ(funds, 1);
}

// aimap 0 marks square (10, 10), the mob's square, as the base. The minigun at (20, 23) is one and
// two cells off, so it kills the hp 1 mob in the same frame it is lost.
TEST_F(MobsTest, MobLostAtTheBaseInTheFrameItIsKilled)
{
    wave = 10; // reward 2
    aimap[32 * 10 + 10] = 0;
    Cell(20, 23) = CELL_MINIGUN;
    mob_t &m = Mob(0, 21, 21, 0, 1);
    int32_t y = m.y;
    m.speed = 1000;
    funds = 0;
    MobAi();
    EXPECT_EQ(lives, 19);
    EXPECT_EQ(funds, 2) << "also counted as killed";
    EXPECT_EQ(m.hp, 0);
    EXPECT_EQ(LiveLines(), 5) << "tracer and debris";
    DrawFlash(); // the frame's drawing starts with the flash
    // DrawFlash fills the whole frame with colour 4 after a life is lost.
    for (int i = 0; i < SCREENSIZE; i++)
        ASSERT_EQ(scrbuf[i], 4) << "the red flash covers the whole frame";
    EXPECT_EQ(events, std::vector<std::string>{"sound 1"});
    EXPECT_EQ(m.y, y - 1000) << "and still walked";
    EXPECT_EQ(NextGameMode, MODE_PLAY);
}

// Code 1 turns the heading 128 toward 1024 and walks +x by the speed; the shot and the hit still
// land before removal.
TEST_F(MobsTest, BaseMobIsStillTurnedShotAndWalked)
{
    aimap[32 * 10 + 10] = 0;
    dirmap[32 * 10 + 10] = 1;
    Cell(20, 23) = CELL_MINIGUN;
    mob_t &m = Mob(0, 21, 21, 0, 100);
    m.speed = 1000;
    int32_t x = m.x;
    MobAi();
    EXPECT_EQ(m.hp, 0) << "removed; the damage leaves it at 0";
    EXPECT_EQ(m.angle, 128);
    EXPECT_EQ(m.x, x + 1000);
    EXPECT_EQ(m.hit, 1);
    EXPECT_EQ(lives, 19);
}

// Losing the last life queues the title mode and a "music 0" event after the hit's sound.
TEST_F(MobsTest, LastLife)
{
    aimap[32 * 10 + 10] = 0;
    lives = 1;
    Mob(0, 21, 21);
    mob_t &other = Mob(1, 40, 40);
    other.speed = 500;
    int32_t y = other.y;
    MobAi();
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(NextGameMode, MODE_TITLE);
    EXPECT_EQ(events, (std::vector<std::string>{"sound 1", "music 0"}));
    EXPECT_EQ(other.y, y - 500) << "the other mobs are still updated";
}

// Each frame the heading moves by an eighth of the shorter turn toward code * 1024, truncated
// toward zero. From 100 toward 2048 that is 1948 / 8 = 243; from 7 toward 0, -7 / 8 = 0; and from
// 2148 toward 0 the shorter turn is +1948, giving 2391.
TEST_F(MobsTest, HeadingEasesByTheShorterTurn)
{
    // Start angle, direction code, angle after one frame.
    const struct {
        int32_t from;
        int code;
        int32_t to;
    } cases[] = {
        {0, 1, 128},     {0, 3, -128},  {3072, 0, 3200},
        {1024, 1, 1024}, {100, 2, 343}, {-1000, 0, -1000 + 1000 / 8},
        {0, 2, 256},     {7, 0, 7},     {2048 + 100, 0, 2148 + 243},
    };
    for (auto c : cases) {
        SetUp();
        dirmap[32 * 10 + 10] = c.code;
        mob_t &m = Mob(0, 21, 21);
        m.angle = c.from;
        MobAi();
        EXPECT_EQ(m.angle, c.to) << c.from << " toward code " << c.code;
    }
}

// Code 0 walks -y, 1 +x, 2 +y and 3 -x by the speed, while the other axis eases a sixth of the way
// to the centre line. Code 5 does neither.
TEST_F(MobsTest, WalkAlongTheCodeEasingOntoTheCentreLine)
{
    // Cell (21, 21) is in square (10, 10); its centre lines are at 21 cells.
    const int32_t centre = 21 * 65536;
    const int32_t x0 = 21 * 65536 + 1001, y0 = 21 * 65536 + 5003;
    const struct {
        int code;
        int32_t dx, dy;
    } cases[] = {
        {0, (centre - x0) / 6, -700},
        {1, 700, (centre - y0) / 6},
        {2, (centre - x0) / 6, 700},
        {3, -700, (centre - y0) / 6},
        {5, 0, 0},
    };
    for (auto c : cases) {
        SetUp();
        dirmap[32 * 10 + 10] = c.code;
        mob_t &m = Mob(0, 21, 21);
        m.x = x0;
        m.y = y0;
        m.speed = 700;
        MobAi();
        EXPECT_EQ(m.x - x0, c.dx) << "code " << c.code;
        EXPECT_EQ(m.y - y0, c.dy) << "code " << c.code;
    }
    // The ease truncates toward zero from either side: -65531 / 6 is -10921.
    SetUp();
    mob_t &m = Mob(0, 23, 21);
    const int32_t centre2 = 23 * 65536;
    m.x = centre2 + 65531;
    MobAi();
    EXPECT_EQ(m.x, centre2 + 65531 - 10921);
    // -1001 / 6 = -166.8, truncated to -166.
    EXPECT_EQ((centre - x0) / 6, -166);
}

// Cell (0, 10) is in square (0, 5), and code 3 moves x from 3000 to -2000.
TEST_F(MobsTest, MobLeavingTheMapIsRemovedQuietly)
{
    // Walking left off column 0: removed at once, no reward, no life lost,
    // and the wave still ends.
    dirmap[32 * 0 + 5] = 3;
    mob_t &m = Mob(0, 0, 10);
    m.x = 3000;
    m.speed = 5000;
    wave = 1;
    wavemobleft = 0;
    wavedelay = 0;
    funds = 0;
    ProcAi();
    EXPECT_EQ(m.hp, 0);
    EXPECT_EQ(funds, 0);
    EXPECT_EQ(lives, 20);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(wavedelay, 100) << "the wave ends in the same frame";

    // Placed outside the map on any side: removed before any grid is read.
    const int32_t outside[][2] = {{-1, 100},
                                  {100, -1},
                                  {64 * 65536, 100},
                                  {100, 64 * 65536},
                                  {INT32_MIN, INT32_MIN},
                                  {INT32_MAX, INT32_MAX}};
    for (auto o : outside) {
        SetUp();
        mob_t &n = Mob(3, 0, 0);
        n.x = o[0];
        n.y = o[1];
        n.speed = 100000;
        MobAi();
        EXPECT_EQ(n.hp, 0) << o[0] << "," << o[1];
        EXPECT_EQ(lives, 20);
    }

    // Down off row 63.
    SetUp();
    // 63.5 cells plus 40000 is 4201536, past the map's 64 * 65536 = 4194304.
    dirmap[32 * 31 + 31] = 2;
    mob_t &d = Mob(0, 63, 63);
    d.speed = 40000;
    MobAi();
    EXPECT_EQ(d.hp, 0);
}

TEST_F(MobsTest, EveryWavesMobWalksFromTheSpawnToTheBase)
{
    // On the shipped level, with no turrets, each wave's mob follows the
    // field from its spawn square to the base and costs one life there,
    // never leaving the map; the fastest flyer (wave 90) included.
    for (int w = 1; w <= LAST_WAVE; w++) {
        // Each wave starts from a fresh game. mobdelay 0 lets TrySpawn place mob 0 at once, and
        // 100 lives keep one base hit from ending the game.
        FreshGame();
        wave = (uint8_t)(w - 1);
        NewWave();
        lives = 100;
        mobdelay = 0;
        TrySpawn();
        ASSERT_GT(mob[0].hp, 0);
        int frames = 0;
        while (mob[0].hp > 0 && frames < 100000) {
            int sx = mob[0].x / 131072, sy = mob[0].y / 131072;
            // Division truncates toward zero, so x = -1 would give square 0; the separate x >= 0
            // test catches it.
            ASSERT_TRUE(mob[0].x >= 0 && sx < 32 && mob[0].y >= 0 && sy < 32) << "wave " << w;
            MobAi();
            frames++;
        }
        EXPECT_EQ(lives, 99) << "wave " << w;
    }
}

// Turret fire's search against the whole 11 x 11 window it replaced, kept
// here as the reference.

struct OldTurretType {
    // A shot needs count - stamp > reload, so reload 10 fires every 11 frames.
    uint32_t reload;
    int target; // 0 any altitude, 1 flyers, 2 ground
    int32_t top, colour, damage;
    bool flak, blast;
};
// Rows by code minus CELL_MINIGUN. The fourth, with reload 0, colour 5 and no damage, is the slow
// ray.
const OldTurretType oldturrettypes[5] = {
    {10, 0, 30000, 14, 1, false, false},  {20, 1, 30000, 14, 5, true, false},
    {50, 2, 30000, 14, 10, false, true},  {0, 0, 30000, 5, 0, false, false},
    {80, 0, 80000, 15, 30, false, false},
};

// The window runs y in the outer loop and x in the inner one, clamped to the map. This order
// decides which turret spawns a line first, and so the pool and rnd_seed afterwards. The damage of
// each turret that fires is summed and returned.
int32_t OldTurretsFire(const mob_t &m, int cx, int cy, bool &slow)
{
    int32_t damage = 0;
    int y0 = cy - 5 < 0 ? 0 : cy - 5, y1 = cy + 5 > MAPW - 1 ? MAPW - 1 : cy + 5;
    int x0 = cx - 5 < 0 ? 0 : cx - 5, x1 = cx + 5 > MAPW - 1 ? MAPW - 1 : cx + 5;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            int cell = x * MAPW + y;
            uint8_t t = map[cell];
            if (t < CELL_MINIGUN || t > CELL_SNIPER)
                continue;
            // The same strict Chebyshev range as RangeIsChebyshevInWholeCells.
            if (zabs(x - cx) >= rangetower[t - CELL_MINIGUN] ||
                zabs(y - cy) >= rangetower[t - CELL_MINIGUN])
                continue;
            int32_t tx = x * FRACUNIT + FRACUNIT / 2, ty = y * FRACUNIT + FRACUNIT / 2;
            const OldTurretType &tt = oldturrettypes[t - CELL_MINIGUN];
            if (t == CELL_SLOWRAY) {
                SetNewLine(1, tt.colour, m.x, m.alt, m.y, tx, tt.top, ty, 0, 0, 0, 0, 0, 0);
                SpawnLine();
                slow = true;
                continue;
            }
            // Flyers need alt > 5000 and ground turrets alt <= 4999.
            bool reaches = tt.target == 1 ? m.alt > 5000 : tt.target == 2 ? m.alt <= 4999 : true;
            // Unsigned subtraction keeps the reload right across the counter's wrap.
            if (!(count - turret0[cell] > tt.reload) || !reaches)
                continue;
            turret0[cell] = count;
            int32_t dx = m.x - tx, dy = m.y - ty;
            SetNewLine(4, tt.colour, m.x, m.alt, m.y, tx, tt.top, ty, tt.flak ? dx / 6 : 0, 0,
                       tt.flak ? dy / 6 : 0, dx / 7, 0, dy / 7);
            SpawnLine();
            if (tt.blast) {
                static const int32_t side[4][2] = {{-1, -1}, {+1, -1}, {-1, +1}, {+1, +1}};
                for (int i = 0; i < 4; i++) {
                    int32_t sx = side[i][0], sy = side[i][1];
                    SetNewLine(5, 14, m.x + sx * 10000, m.alt, m.y, m.x, m.alt, m.y + sy * 10000,
                               sx * 20000, 0, 0, 0, 4000, sy * 10000);
                    SpawnLine();
                }
            }
            damage += tt.damage;
        }
    }
    return damage;
}

TEST(TurretFireSearch, SameShotsAsTheWholeWindow)
{
    // Maps thick with turrets of every type and other codes, a few mobs near
    // one another stepping in turn (as a step's mobs share what was found of
    // the turrets, and those that fired at one are spent for the next),
    // anywhere on the map (its edges and corners too) at the altitudes around
    // the flyers' and the ground's limits, turrets part reloaded, and a line
    // pool empty, part full or full (where each shot replaces a random line).
    // The damage, the slowing, every turret's last shot, the pool and the
    // random seed must come out the same.
    FreshGame();
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> code(0, 19), pos(0, 64 * FRACUNIT - 1), reload(0, 100),
        lines(0, 128), seed(0, 1023), crowd(1, 5), near(-3 * FRACUNIT, 3 * FRACUNIT);
    const int32_t alts[] = {0, 1000, 4999, 5000, 5001, 20000};
    int shots = 0;
    for (int t = 0; t < 3000; t++) {
        // Every 30 cases a new map is drawn, about a third of it turrets and the rest codes 0..19.
        if (t % 30 == 0)
            for (auto &c : map)
                c = (uint8_t)(rng() % 3 == 0 ? CELL_MINIGUN + rng() % 5 : code(rng));
        count = 1000 + (uint32_t)t * 7;
        for (auto &f : turret0)
            f = count - (uint32_t)reload(rng);
        std::vector<mob_t> mobs(crowd(rng));
        for (size_t k = 0; k < mobs.size(); k++) {
            mob_t &m = mobs[k];
            // Case t % 10 == 0 puts mob 0 on x = 0 or the map's last unit, and t % 10 == 1 does
            // the same for y. Later mobs land within three cells of mob 0, clamped to the map.
            m.x = t % 10 == 0 ? (int32_t)(rng() % 2) * (64 * FRACUNIT - 1) : pos(rng);
            m.y = t % 10 == 1 ? (int32_t)(rng() % 2) * (64 * FRACUNIT - 1) : pos(rng);
            if (k > 0) {
                m.x = std::clamp(mobs[0].x + near(rng), 0, 64 * FRACUNIT - 1);
                m.y = std::clamp(mobs[0].y + near(rng), 0, 64 * FRACUNIT - 1);
            }
            m.alt = alts[rng() % 6];
        }
        const int live = lines(rng);
        const uint16_t seed0 = (uint16_t)seed(rng);
        const std::vector<uint32_t> turrets0(turret0, turret0 + MAPW * MAPW);

        // Both searches start from the same pool, seed and stamps, and the mobs fire in order so
        // that stamps spent on one hold for the next. The output is each mob's damage and slowing,
        // then the seed, every stamp and the pool's words from vline[0].life.
        auto run = [&](auto fire) {
            ClearLines();
            for (int i = 0; i < live; i++) {
                SetNewLine(3 + i % 5, i, i, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                SpawnLine();
            }
            rnd_seed = seed0;
            memcpy(turret0, turrets0.data(), sizeof(turret0));
            std::vector<int32_t> out;
            for (const mob_t &m : mobs) {
                bool slow = false;
                const int32_t damage = fire(m, m.x >> 16, m.y >> 16, slow);
                out.insert(out.end(), {damage, slow});
            }
            out.push_back(rnd_seed);
            out.insert(out.end(), turret0, turret0 + MAPW * MAPW);
            const int32_t *pool = &vline[0].life;
            out.insert(out.end(), pool, pool + MAXLINES * 16);
            return out;
        };
        const auto want = run(OldTurretsFire);
        // One TurretRows is passed to every mob's call within the run.
        TurretRows turrets;
        const auto got = run([&](const mob_t &mm, int x, int y, bool &slow) {
            return TurretsFire(turrets, mm, x, y, slow);
        });
        ASSERT_TRUE(want == got) << "case " << t << ", first mob at " << mobs[0].x << " "
                                 << mobs[0].y << ", " << mobs.size() << " mobs";
        // want[0] is the first mob's damage, so only that mob decides whether a case counts as
        // firing.
        shots += want[0] != 0;
    }
    EXPECT_GT(shots, 1000) << "most cases fire";
}

} // namespace
