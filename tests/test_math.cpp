// Fixed-point helpers, sine tables and random bytes.

#include <gtest/gtest.h>

#include "zl/fixed.h"

namespace {

// rnd_seed is reset to 0 so random128 starts at the first byte of table_rnd.
struct MathTest : ::testing::Test {
    void SetUp() override
    {
        InitMath();
        rnd_seed = 0;
    }
};

// it_sin has 1024 entries rising from 0 to 65535. Entry 341 is about a third of the quarter, near
// 30 degrees, so half the peak: 32768.
TEST_F(MathTest, QuarterWaveRows)
{
    const struct {
        int i, v;
    } rows[] = {
        {0, 0},        {1, 101},      {2, 201},      {100, 10023},  {256, 25102},
        {341, 32768},  {512, 46376},  {682, 56755},  {768, 60575},  {1000, 65494},
        {1019, 65534}, {1020, 65534}, {1021, 65535}, {1022, 65535}, {1023, 65535},
    };
    for (auto r : rows)
        EXPECT_EQ(it_sin[r.i], r.v) << "row " << r.i;
    for (int i = 1; i < 1024; i++)
        EXPECT_GE(it_sin[i], it_sin[i - 1]) << "the quarter wave never falls, row " << i;
}

// f_sin covers 4096 angle units, with 1024 as a quarter turn and peaks of +-65535. f_cos is the
// same table shifted a quarter turn.
TEST_F(MathTest, FullWaveMirrorsAndPeaks)
{
    const struct {
        int a, sin, cos;
    } rows[] = {
        {0, 0, 65535},     {1023, 65535, 0},  {1024, 65535, 0},  {2047, 0, -65535},
        {2048, 0, -65535}, {3071, -65535, 0}, {3072, -65535, 0}, {4095, 0, 65535},
    };
    for (auto r : rows) {
        EXPECT_EQ(f_sin[r.a], r.sin) << "sin " << r.a;
        EXPECT_EQ(f_cos[r.a], r.cos) << "cos " << r.a;
    }
    for (int a = 0; a < 4096; a++) {
        EXPECT_LE(f_sin[a], 65535);
        EXPECT_GE(f_sin[a], -65535);
        EXPECT_EQ(f_cos[a], f_sin[(a + 1024) % 4096]);
    }
}

TEST_F(MathTest, AngleHelpers)
{
    const struct {
        int from, to, turn;
    } turns[] = {
        {0, 2048, 2048}, {0, 2049, -2047}, {2048, 0, -2048}, {4095, 0, 1}, {0, 4095, -1},
    };
    // calcturn gives the shorter signed turn: 0 to 2049 is -2047. An exact half turn comes out as
    // +2048 from 0 but -2048 from 2048.
    for (auto t : turns)
        EXPECT_EQ(calcturn(t.from, t.to), t.turn) << t.from << " -> " << t.to;

    EXPECT_EQ(zabs(-5), 5);
}

// table_rnd holds each of the 256 byte values exactly four times. random128 returns the next byte
// masked to 7 bits (193 & 127 = 65), and rnd_seed wraps back to 0 after 1024 draws.
TEST_F(MathTest, RandomBytesShareOneIndex)
{
    const uint8_t first[16] = {30, 193, 252, 152, 70, 237, 135, 54,
                               35, 249, 126, 200, 86, 176, 108, 172};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(table_rnd[i], first[i]);
    int seen[256] = {};
    for (int i = 0; i < 1024; i++)
        seen[table_rnd[i]]++;
    for (int v = 0; v < 256; v++)
        EXPECT_EQ(seen[v], 4) << "byte " << v;

    // Every draw takes the next byte of the table, wrapping after 1024.
    EXPECT_EQ(random128(), 30);
    EXPECT_EQ(random128(), 193 & 127);
    rnd_seed = 0;
    for (int i = 0; i < 1024; i++)
        random128();
    EXPECT_EQ(rnd_seed, 0);
    EXPECT_EQ(random128(), 30);
}

} // namespace
