// The line effects pool: slot choice (held to a full scan), the draw test,
// moving and ageing.

#include <gtest/gtest.h>

#include <random>

#include "enemies/lines.h"
#include "testutil.h"

namespace {

struct LinesTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        // The eye at the origin looking down +z: a point's depth is about its z.
        memset(camera, 0, sizeof(camera));
        memset(tcamera, 0, sizeof(tcamera));
        zlclearscene();
    }
};

int Pixels(uint8_t c)
{
    int n = 0;
    for (int i = 0; i < SCREENSIZE; i++)
        n += scrbuf[i] == c;
    return n;
}

// A line across the middle of the screen at map y = -z (world depth z).
void Template(int32_t life, int32_t color, int32_t z1, int32_t z2)
{
    SetNewLine(life, color, -30000, 0, z1, 30000, 0, z2, 1, 2, 3, 4, 5, 6);
}

TEST_F(LinesTest, SpawnTakesTheLowestFreeSlot)
{
    Template(20, 14, -100000, -100000);
    SpawnLine();
    EXPECT_EQ(vline[0].life, 20) << "after a reset the first spawn goes to index 0";
    // Slot 3 lives one frame; the rest outlive the test.
    for (int i = 1; i < 10; i++) {
        Template(i == 3 ? 1 : 20, 14, -100000, -100000);
        SpawnLine();
    }
    RenderLines();
    EXPECT_EQ(vline[3].life, 0);
    Template(-5, 9, 11, 12);
    SpawnLine();
    EXPECT_EQ(vline[3].life, -5) << "the lowest free slot, aged out";
    EXPECT_EQ(vline[3].color, 9);
    Template(7, 9, 11, 12);
    SpawnLine();
    EXPECT_EQ(vline[3].life, 7) << "a negative life is free too";
    SpawnLine();
    EXPECT_EQ(vline[10].life, 7);
}

TEST_F(LinesTest, SpawnCopiesTheWholeTemplate)
{
    SetNewLine(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
    SpawnLine();
    const int32_t *f = reinterpret_cast<const int32_t *>(&vline[0]);
    for (int k = 0; k < 14; k++)
        EXPECT_EQ(f[k], k + 1) << "field " << k;
    EXPECT_EQ(f[14], 0);
    EXPECT_EQ(f[15], 0);
}

TEST_F(LinesTest, FullPoolOverwritesTheRandomVictim)
{
    for (int i = 0; i < 128; i++) {
        Template(50, 1, -100000, -100000);
        SpawnLine();
    }
    for (uint16_t seed : {0, 5, 700, 1023}) {
        rnd_seed = seed;
        int victim = table_rnd[seed] & 127;
        Template(3, 100 + seed % 100, -1, -2);
        SpawnLine();
        EXPECT_EQ(vline[victim].life, 3) << "seed " << seed;
        EXPECT_EQ(vline[victim].color, 100 + seed % 100);
        EXPECT_EQ(rnd_seed, (seed + 1) & 1023) << "one random draw per spawn";
        int live = 0;
        for (int i = 0; i < 128; i++)
            live += vline[i].life > 0;
        EXPECT_EQ(live, 128);
    }
}

TEST_F(LinesTest, FullPoolMayOverwriteALineOfTheSameGroup)
{
    for (int i = 0; i < 128; i++) {
        Template(50, 1, -100000, -100000);
        SpawnLine();
    }
    // Two spawns in a row whose random draws pick the same slot: the second
    // replaces the first.
    int seed = -1;
    for (int s = 0; s < 1023 && seed < 0; s++)
        if ((table_rnd[s] & 127) == (table_rnd[s + 1] & 127))
            seed = s;
    ASSERT_GE(seed, 0);
    rnd_seed = (uint16_t)seed;
    Template(5, 21, 0, 0);
    SpawnLine();
    Template(5, 22, 0, 0);
    SpawnLine();
    EXPECT_EQ(vline[table_rnd[seed] & 127].color, 22);
}

TEST_F(LinesTest, DrawnForLifeFramesFromItsSpawnPositionThenFree)
{
    Template(3, 14, -100000, -100000);
    SpawnLine();
    for (int frame = 0; frame < 3; frame++) {
        memset(scrbuf, 0, sizeof(scrbuf));
        RenderLines();
        EXPECT_GT(Pixels(14), 0) << "frame " << frame;
        // Moved by its steps after being drawn.
        EXPECT_EQ(vline[0].x1, -30000 + 1 * (frame + 1));
        EXPECT_EQ(vline[0].y1, 0 + 2 * (frame + 1));
        EXPECT_EQ(vline[0].z1, -100000 + 3 * (frame + 1));
        EXPECT_EQ(vline[0].x2, 30000 + 4 * (frame + 1));
        EXPECT_EQ(vline[0].y2, 0 + 5 * (frame + 1));
        EXPECT_EQ(vline[0].z2, -100000 + 6 * (frame + 1));
        EXPECT_EQ(vline[0].life, 2 - frame);
    }
    memset(scrbuf, 0, sizeof(scrbuf));
    RenderLines();
    EXPECT_EQ(Pixels(14), 0);
    EXPECT_EQ(vline[0].x1, -30000 + 3) << "a free line does not move";
    EXPECT_EQ(vline[0].spare[0], 0);
    EXPECT_EQ(vline[0].spare[1], 0);
}

TEST_F(LinesTest, LifeOneIsDrawnExactlyOnce)
{
    Template(1, 5, -100000, -100000);
    SpawnLine();
    RenderLines();
    EXPECT_GT(Pixels(5), 0);
    EXPECT_LE(vline[0].life, 0);
    memset(scrbuf, 0, sizeof(scrbuf));
    RenderLines();
    EXPECT_EQ(Pixels(5), 0);
}

TEST_F(LinesTest, DrawTestOnBothEnds)
{
    // z is the stored map y; the end's depth is about -z. Depth 0 or less,
    // or at the visibility limit, keeps the line from being drawn.
    const struct {
        int32_t z1, z2;
        bool drawn;
    } cases[] = {
        {-100000, -100000, true}, {-100000, 1000, false}, // end B behind the eye, still "visible"
        {1000, -100000, false},                           // end A behind the eye
        {-100000, 95000, false},                          // end B beyond the visibility limit
        {95000, -100000, false},  {-2000, -2000, true},
    };
    for (auto c : cases) {
        FreshGame();
        zlclearscene();
        Template(2, 14, c.z1, c.z2);
        SpawnLine();
        RenderLines();
        EXPECT_EQ(Pixels(14) > 0, c.drawn) << c.z1 << " " << c.z2;
        EXPECT_EQ(vline[0].life, 1) << "ages whether drawn or not";
        EXPECT_EQ(vline[0].z1, c.z1 + 3) << "moves whether drawn or not";
    }
}

TEST_F(LinesTest, HiddenEndsAreJudgedByWhatTheSlotsHold)
{
    // A hidden end keeps the slot's old depth, but its visibility flag is
    // cleared, so the old positive depth does not let it through.
    vbufferz[1] = 50000;
    vvis[1] = 1;
    Template(1, 14, -100000, 95000);
    SpawnLine();
    RenderLines();
    EXPECT_EQ(vvis[1], 0);
    EXPECT_EQ(vbufferz[1], 50000);
    EXPECT_EQ(Pixels(14), 0);
}

TEST_F(LinesTest, BurstIsADiamondFlyingOutAndUp)
{
    SpawnBurst(1000000, 7000, 2000000, 9);
    const int32_t expect[4][14] = {
        {20, 9, 1000000 - 32768, 7000, 2000000, 1000000, 7000, 2000000 + 32768, -8000, 2000, 0, 0,
         2000, 8000},
        {20, 9, 1000000 + 32768, 7000, 2000000, 1000000, 7000, 2000000 + 32768, 8000, 2000, 0, 0,
         2000, 8000},
        {20, 9, 1000000 - 32768, 7000, 2000000, 1000000, 7000, 2000000 - 32768, -8000, 2000, 0, 0,
         2000, -8000},
        {20, 9, 1000000 + 32768, 7000, 2000000, 1000000, 7000, 2000000 - 32768, 8000, 2000, 0, 0,
         2000, -8000},
    };
    for (int i = 0; i < 4; i++) {
        const int32_t *f = reinterpret_cast<const int32_t *>(&vline[i]);
        for (int k = 0; k < 14; k++)
            EXPECT_EQ(f[k], expect[i][k]) << "line " << i << " field " << k;
    }
}

// The pool's free-slot search against the full scan it replaced.

struct PoolTest : ::testing::Test {
    void SetUp() override { FreshGame(); }
};

TEST_F(PoolTest, SpawnAgreesWithAFullScanThroughAgeingAndResets)
{
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> life(-2, 30), what(0, 999);
    int spawns = 0, victims = 0;
    for (int t = 0; t < 20000; t++) {
        // Busy stretches fill the pool, calm ones let it drain.
        const bool busy = (t / 1000) % 2 == 1;
        int w = what(rng);
        if (w < (busy ? 970 : 500)) {
            int32_t l = life(rng);
            SetNewLine(l, t & 255, 0, 0, 1000, 0, 0, 1000, 0, 0, 0, 0, 0, 0);
            // The slot a full scan picks, and the random draw it costs.
            int want = -1;
            for (int i = 0; i < MAXLINES && want < 0; i++)
                if (vline[i].life <= 0)
                    want = i;
            uint16_t seed = rnd_seed;
            if (want < 0) {
                want = table_rnd[seed] & 127;
                seed = (uint16_t)((seed + 1) & 1023);
                victims++;
            }
            SpawnLine();
            spawns++;
            ASSERT_EQ(vline[want].life, l) << "spawn " << t;
            ASSERT_EQ(vline[want].color, t & 255) << "spawn " << t;
            ASSERT_EQ(rnd_seed, seed) << "a random draw exactly when the pool is full";
        } else if (w < 998) {
            RenderLines();
        } else {
            ResetMap();
        }
    }
    EXPECT_GT(victims, 1000) << "the pool was full often";
    EXPECT_GT(spawns - victims, 1000) << "and had free slots often";
}

} // namespace
