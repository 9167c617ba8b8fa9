// The path field: distances and directions to the base, and the spawn square.

#include <gtest/gtest.h>

#include "enemies/waves.h"
#include "testutil.h"

namespace {

struct PathTest : ::testing::Test {
    void SetUp() override { FreshGame(); }
};

int32_t &Aim(int sx, int sy)
{
    return aimap[32 * sx + sy];
}
int32_t Dir(int sx, int sy)
{
    return dirmap[32 * sx + sy];
}

int MaxDistance()
{
    int best = -1;
    for (int i = 0; i < 32 * 32; i++)
        if (aimap[i] != AIM_UNREACHED && aimap[i] != AIM_BLOCKED && aimap[i] > best)
            best = aimap[i];
    return best;
}

int SpawnSquareX()
{
    return (spawnx - 65536) / 131072;
}
int SpawnSquareY()
{
    return (spawny - 65536) / 131072;
}

// An empty, fully open map for fixtures: ground everywhere.
void EmptyMap()
{
    memset(map, CELL_GROUND, sizeof(map));
    memset(mapunlock, 0, sizeof(mapunlock));
    wave = 1;
}

// Marks square (sx, sy) by its judged cell, the upper left one.
void Square(int sx, int sy, int code)
{
    map[(2 * sx) * 64 + 2 * sy] = (uint8_t)code;
}

// Every reached square points at a neighbour one step nearer the base.
void CheckDirections()
{
    const int step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int sx = 0; sx < 32; sx++) {
        for (int sy = 0; sy < 32; sy++) {
            int a = Aim(sx, sy);
            if (a == 0 || a == AIM_UNREACHED || a == AIM_BLOCKED)
                continue;
            int d = Dir(sx, sy);
            ASSERT_GE(d, 0);
            ASSERT_LE(d, 3);
            int nx = sx + step[d][0], ny = sy + step[d][1];
            EXPECT_EQ(Aim(nx, ny), a - 1) << "square " << sx << "," << sy;
        }
    }
}

TEST_F(PathTest, ShippedLevelAtWaveOne)
{
    wave = 1;
    BuildPathField();
    EXPECT_EQ(Aim(15, 22), 0) << "the base square";
    int bases = 0;
    for (int i = 0; i < 32 * 32; i++)
        bases += aimap[i] == 0;
    EXPECT_EQ(bases, 1);
    EXPECT_EQ(MaxDistance(), 4);
    EXPECT_EQ(SpawnSquareX(), 13);
    EXPECT_EQ(SpawnSquareY(), 20);
    EXPECT_EQ(spawnx, 27 * 65536);
    EXPECT_EQ(spawny, 41 * 65536);
    EXPECT_EQ(Aim(13, 20), 4);
    CheckDirections();
}

TEST_F(PathTest, ShippedLevelFromWave95On)
{
    for (int w = 95; w <= 99; w++) {
        wave = (uint8_t)w;
        BuildPathField();
        EXPECT_EQ(MaxDistance(), 185) << "wave " << w;
        EXPECT_EQ(SpawnSquareX(), 0);
        EXPECT_EQ(SpawnSquareY(), 30);
        CheckDirections();
    }
}

TEST_F(PathTest, ShippedLevelEveryWave)
{
    // The road is one chain, so each wave's far end is the only square at
    // the greatest distance, and the field grows with the open regions.
    int last = 0;
    for (int w = 1; w <= 99; w++) {
        wave = (uint8_t)w;
        BuildPathField();
        int far = MaxDistance();
        EXPECT_GE(far, last) << "wave " << w;
        last = far;
        EXPECT_EQ(Aim(SpawnSquareX(), SpawnSquareY()), far) << "wave " << w;
        int unreached = 0;
        for (int sx = 0; sx < 32; sx++) {
            for (int sy = 0; sy < 32; sy++) {
                bool open = mapunlock[8 * (sx / 4) + sy / 4] <= w;
                if (!open) {
                    EXPECT_EQ(Aim(sx, sy), AIM_BLOCKED);
                }
                unreached += Aim(sx, sy) == AIM_UNREACHED;
            }
        }
        EXPECT_EQ(unreached, 0) << "all open road is joined to the base, wave " << w;
        CheckDirections();
    }
}

TEST_F(PathTest, LockedRegionsAndNonRoadAreBlocked)
{
    wave = 1;
    BuildPathField();
    EXPECT_EQ(Aim(0, 30), AIM_BLOCKED) << "the far road end is locked at wave 1";
    EXPECT_EQ(Aim(14, 21), AIM_BLOCKED) << "the mounts next to the base";
}

TEST_F(PathTest, TiesGoToTheFirstInScanOrder)
{
    EmptyMap();
    // Base (10, 10). (11, 11) is two steps from it both through (11, 10) and
    // through (10, 11); (11, 10) comes first (smaller sy).
    Square(10, 10, CELL_BASE);
    Square(11, 10, CELL_ROAD);
    Square(10, 11, CELL_ROAD);
    Square(11, 11, CELL_ROAD);
    // (20, 12) is five steps away on two branches that meet it from the
    // left and the right in the same row; the left one (smaller sx) wins.
    Square(20, 9, CELL_BASE);
    for (auto s : {std::pair{19, 9},
                   {21, 9},
                   {19, 10},
                   {21, 10},
                   {19, 11},
                   {21, 11},
                   {19, 12},
                   {21, 12},
                   {20, 12}})
        Square(s.first, s.second, CELL_ROAD);
    BuildPathField();
    EXPECT_EQ(Aim(11, 11), 2);
    EXPECT_EQ(Dir(11, 11), 0) << "walks toward decreasing y, to (11, 10)";
    EXPECT_EQ(Aim(20, 12), 5);
    EXPECT_EQ(Dir(20, 12), 3) << "walks toward decreasing x, to (19, 12)";
    EXPECT_EQ(Dir(11, 10), 3);
    EXPECT_EQ(Dir(10, 11), 0);
    EXPECT_EQ(Dir(19, 9), 1);
    // Spawn: the last square reached, at the greatest distance.
    EXPECT_EQ(SpawnSquareX(), 20);
    EXPECT_EQ(SpawnSquareY(), 12);
}

TEST_F(PathTest, SpawnIsTheLastReachedOfTheLastPass)
{
    EmptyMap();
    Square(10, 10, CELL_BASE);
    // Two ends at distance 2: (8, 10) and (10, 12). In the last pass (10, 11)
    // is expanded after (9, 10), so (10, 12) is reached last.
    for (auto s : {std::pair{9, 10}, {8, 10}, {10, 11}, {10, 12}})
        Square(s.first, s.second, CELL_ROAD);
    BuildPathField();
    EXPECT_EQ(SpawnSquareX(), 10);
    EXPECT_EQ(SpawnSquareY(), 12);
    EXPECT_EQ(spawnx, 131072 * 10 + 65536);
    EXPECT_EQ(spawny, 131072 * 12 + 65536);
}

TEST_F(PathTest, NeighboursAreTriedLeftRightUpDown)
{
    // Road on some sides of a lone base: the spawn is the neighbour tried
    // last, in the order (sx - 1), (sx + 1), (sy - 1), (sy + 1).
    const struct {
        bool left, right, up, down;
        int sx, sy;
    } cases[] = {
        {true, true, true, true, 10, 11},    {true, true, true, false, 10, 9},
        {true, true, false, false, 11, 10},  {true, false, true, false, 10, 9},
        {false, true, false, false, 11, 10}, {true, false, false, false, 9, 10},
    };
    for (auto c : cases) {
        EmptyMap();
        Square(10, 10, CELL_BASE);
        if (c.left)
            Square(9, 10, CELL_ROAD);
        if (c.right)
            Square(11, 10, CELL_ROAD);
        if (c.up)
            Square(10, 9, CELL_ROAD);
        if (c.down)
            Square(10, 11, CELL_ROAD);
        BuildPathField();
        EXPECT_EQ(SpawnSquareX(), c.sx);
        EXPECT_EQ(SpawnSquareY(), c.sy);
        if (c.left && c.right && c.up && c.down) {
            EXPECT_EQ(Dir(9, 10), 1);
            EXPECT_EQ(Dir(11, 10), 3);
            EXPECT_EQ(Dir(10, 9), 2);
            EXPECT_EQ(Dir(10, 11), 0);
        }
    }
}

TEST_F(PathTest, EdgeSquaresAreReachedButNotExpanded)
{
    EmptyMap();
    Square(1, 5, CELL_BASE);
    Square(0, 5, CELL_ROAD);
    Square(0, 6, CELL_ROAD); // only joined through (0, 5)
    Square(1, 30, CELL_BASE);
    Square(1, 31, CELL_ROAD);
    Square(2, 31, CELL_ROAD); // only joined through (1, 31)
    BuildPathField();
    EXPECT_EQ(Aim(0, 5), 1);
    EXPECT_EQ(Dir(0, 5), 1);
    EXPECT_EQ(Aim(0, 6), AIM_UNREACHED);
    EXPECT_EQ(Aim(1, 31), 1);
    EXPECT_EQ(Dir(1, 31), 0);
    EXPECT_EQ(Aim(2, 31), AIM_UNREACHED);
}

TEST_F(PathTest, DirectionsAreNeverCleared)
{
    for (int i = 0; i < 32 * 32; i++)
        dirmap[i] = 7;
    wave = 1;
    BuildPathField();
    EXPECT_EQ(Dir(15, 22), 7) << "the base square's code is never written";
    EXPECT_EQ(Dir(0, 0), 7);
    EXPECT_EQ(Dir(0, 30), 7) << "locked road keeps its old code";
    EXPECT_NE(Dir(13, 20), 7);
}

TEST_F(PathTest, NoBaseMeansTheCornerSquare)
{
    EmptyMap();
    Square(5, 5, CELL_ROAD);
    spawnx = spawny = 12345;
    BuildPathField();
    EXPECT_EQ(Aim(5, 5), AIM_UNREACHED);
    EXPECT_EQ(spawnx, 65536);
    EXPECT_EQ(spawny, 65536);
}

// A serpentine road from the base at (1, 1), n squares long after the base:
// along the odd rows, turning through one square of the even row between
// them at alternate ends, so that no two stretches touch.
void Snake(int n)
{
    EmptyMap();
    Square(1, 1, CELL_BASE);
    int placed = 0;
    for (int sy = 1; sy <= 29 && placed < n; sy += 2) {
        bool right = (sy / 2) % 2 == 0;
        for (int k = 0; k < 30 && placed < n; k++) {
            int sx = right ? 1 + k : 30 - k;
            if (sy == 1 && sx == 1)
                continue;
            Square(sx, sy, CELL_ROAD);
            placed++;
        }
        if (placed < n) {
            Square(right ? 30 : 1, sy + 1, CELL_ROAD);
            placed++;
        }
    }
}

TEST_F(PathTest, DistanceCounterStopsAfter256Layers)
{
    Snake(300);
    BuildPathField();
    EXPECT_EQ(MaxDistance(), 256);
    int unreached = 0;
    for (int i = 0; i < 32 * 32; i++)
        unreached += aimap[i] == AIM_UNREACHED;
    EXPECT_EQ(unreached, 300 - 256);
    // The square at distance 256 is the spawn square.
    EXPECT_EQ(Aim(SpawnSquareX(), SpawnSquareY()), 256);
    CheckDirections();

    Snake(256);
    BuildPathField();
    EXPECT_EQ(MaxDistance(), 256);
    Snake(255);
    BuildPathField();
    EXPECT_EQ(MaxDistance(), 255);
}

// Base rows at sy = 1, 3, ..., 15 and road rows between them, so that the
// first pass reaches a whole row of road from each base row at once.
void Front(int extra)
{
    EmptyMap();
    for (int sy = 1; sy <= 15; sy += 2)
        for (int sx = 1; sx <= 30; sx++)
            Square(sx, sy, CELL_BASE);
    for (int sy = 2; sy <= 16; sy += 2)
        for (int sx = 1; sx <= 30; sx++)
            Square(sx, sy, CELL_ROAD);
    for (int sx = 1; sx <= extra; sx++)
        Square(sx, 0, CELL_ROAD);
    Square(0, 2, CELL_ROAD); // two steps: reached in the second pass
}

TEST_F(PathTest, APassReaching256SquaresEndsTheSearch)
{
    Front(16); // 240 + 16: the first pass reaches 256 squares
    BuildPathField();
    EXPECT_EQ(Aim(1, 2), 1);
    EXPECT_EQ(Aim(16, 0), 1);
    EXPECT_EQ(Aim(0, 2), AIM_UNREACHED) << "the search ended after the first pass";
    EXPECT_EQ(SpawnSquareX(), 30);
    EXPECT_EQ(SpawnSquareY(), 16);

    Front(15); // 255: the search goes on
    BuildPathField();
    EXPECT_EQ(Aim(0, 2), 2);
    EXPECT_EQ(Dir(0, 2), 1);
    EXPECT_EQ(SpawnSquareX(), 0);
    EXPECT_EQ(SpawnSquareY(), 2);
}

} // namespace
