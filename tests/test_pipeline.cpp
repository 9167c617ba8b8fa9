// The matrix pipeline: products, projection, visibility, the gliding camera.

#include <gtest/gtest.h>

#include <cstring>

#include "zl/fixed.h"
#include "zl/pipeline.h"

namespace {

struct PipelineTest : ::testing::Test {
    void SetUp() override
    {
        InitMath();
        memset(camera, 0, sizeof(camera));
        memset(tcamera, 0, sizeof(tcamera));
        memset(vbufferx, 0, sizeof(vbufferx));
        memset(vbuffery, 0, sizeof(vbuffery));
        memset(vbufferz, 0, sizeof(vbufferz));
        memset(vvis, 0, sizeof(vvis));
        zlvertex = 0;
    }

    // A transform whose depth row passes z through as z >> 6 (entry 1024 is
    // 16 after the pre-shift, and the product is shifted by 4), so a test can
    // put a point at any depth it likes.
    static void DepthProbeMatrix()
    {
        memset(matrix, 0, sizeof(matrix));
        matrix[0] = matrix[5] = matrix[15] = 65536;
        matrix[10] = 1024;
    }
};

TEST_F(PipelineTest, ProjectsTheWorkedExamplesFromAZeroCamera)
{
    zlclearscene();
    const struct {
        int x, y, z, sx, sy, depth;
    } rows[] = {
        {0, 0, 0, 140, 120, 0},
        {65536, 0, 0, 395, 120, 0},
        {0, 65536, 0, 140, -135, 0},
        {0, 0, -65536, 140, 120, -65408},
    };
    for (auto r : rows) {
        zlvertex = 5;
        vvis[5] = 0;
        zlpoint(r.x, r.y, r.z);
        EXPECT_EQ(vbufferx[5], r.sx) << r.x << "," << r.y << "," << r.z;
        EXPECT_EQ(vbuffery[5], r.sy) << r.x << "," << r.y << "," << r.z;
        EXPECT_EQ(vbufferz[5], r.depth) << r.x << "," << r.y << "," << r.z;
        EXPECT_EQ(vvis[5], 1);
    }
}

TEST_F(PipelineTest, VisibilityLimitIsMinus90000Exclusive)
{
    DepthProbeMatrix();
    const struct {
        int depth, visible;
    } rows[] = {
        {-90000, 0}, {-89999, 1}, {-200000, 0}, {-1, 1}, {500000, 1},
    };
    for (auto r : rows) {
        vbufferz[2] = 12345;
        zlvertex = 2;
        zlpoint(0, 0, r.depth * 64);
        EXPECT_EQ(vvis[2], r.visible) << r.depth;
        EXPECT_EQ(vbufferz[2], r.visible ? r.depth : 12345) << r.depth;
    }
    // Close to the limit the perspective divisor is 5501 >> 6 = 85, and a
    // point still projects normally: x' = 65536 gives (1024 * 1492) >> 4 =
    // 95488, then 95488 * 64 / 85 = 71896, then >> 4 = 4493 pixels across.
    zlvertex = 0;
    zlpoint(65536, 0, -89999 * 64);
    EXPECT_EQ(vbufferx[0], 140 + 4493);
    EXPECT_EQ(vbuffery[0], 120);
}

TEST_F(PipelineTest, HiddenPointLeavesTheSlotStale)
{
    DepthProbeMatrix();
    zlvertex = 3;
    zlpoint(65536, 65536, -1000 * 64);
    ASSERT_EQ(vvis[3], 1);
    const int32_t x = vbufferx[3], y = vbuffery[3], z = vbufferz[3];
    zlpoint(-5 * 65536, 9 * 65536, -95000 * 64);
    EXPECT_EQ(vvis[3], 0);
    EXPECT_EQ(vbufferx[3], x);
    EXPECT_EQ(vbuffery[3], y);
    EXPECT_EQ(vbufferz[3], z);
    // The neighbouring slots are untouched either way.
    EXPECT_EQ(vvis[2], 0);
    EXPECT_EQ(vvis[4], 0);
}

TEST_F(PipelineTest, ExactOneRoundsTheOtherFactorDownTo64)
{
    const int32_t in[16] = {100, -100, 65535, -1,  63,      64,       -64,   -65,
                            0,   1,    127,   128, 4194303, -4194304, 65536, -65536};
    const int32_t out[16] = {64, -128, 65472, -64, 0,       64,       -64,   -128,
                             0,  0,    64,    128, 4194240, -4194304, 65536, -65536};
    memcpy(matrix, in, sizeof(matrix));
    memset(matrix2, 0, sizeof(matrix2));
    matrix2[0] = matrix2[5] = matrix2[10] = matrix2[15] = 65536;
    matrixmul();
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(matrix[i], out[i]) << "entry " << i;
}

TEST_F(PipelineTest, RotationSignsFollowTheOperandTable)
{
    // A quarter turn: s = 65535, c = 0, and 65535 becomes 65472 after the
    // pre-shift while -65535 becomes -65536 (the shift floors). About y the
    // +x axis turns to +z (away from the eye); about z it turns to +y; about
    // x the +y axis turns to +z.
    const struct {
        void (*rot)(int);
        int col;
        int32_t x, y, z;
    } rows[] = {
        {zlrotatey, 0, 0, 0, 65472},  {zlrotatey, 2, -65536, 0, 0}, {zlrotatez, 0, 0, 65472, 0},
        {zlrotatez, 1, -65536, 0, 0}, {zlrotatex, 1, 0, 0, 65472},  {zlrotatex, 2, 0, -65536, 0},
    };
    for (auto r : rows) {
        memset(matrix, 0, sizeof(matrix));
        matrix[0] = matrix[5] = matrix[10] = matrix[15] = 65536;
        r.rot(1024 + 4096 * 3); // the operation reduces its angle
        EXPECT_EQ(matrix[0 * 4 + r.col], r.x) << "column " << r.col;
        EXPECT_EQ(matrix[1 * 4 + r.col], r.y) << "column " << r.col;
        EXPECT_EQ(matrix[2 * 4 + r.col], r.z) << "column " << r.col;
    }
}

TEST_F(PipelineTest, ViewUsesTheCameraFromBeforeTheStep)
{
    tcamera[0] = 65536;
    camera[0] = 0;
    zlclearscene();
    // The eye stands at x = 65536 for this frame's view.
    zlvertex = 0;
    zlpoint(65536, 0, 0);
    EXPECT_EQ(vbufferx[0], 140);
    EXPECT_EQ(vbuffery[0], 120);
    EXPECT_EQ(tcamera[0], 65536 - 16384);
}

TEST_F(PipelineTest, CameraGlidesAndLeavesSmallGaps)
{
    const struct {
        int i, target, from, next;
    } rows[] = {
        // Angles: an eighth of the shorter turn, truncated towards zero.
        {3, 0, 4000, 4012},
        {4, 4000, 0, -12}, // -96 / 8: leaves 0..4095 until the next step
        {5, 7, 0, 0},
        {5, 8, 0, 1},
        {3, 0, 7, 7},
        {3, 4095, 4088, 4088},
        {3, 1000, 4090, 4215},
        {4, 2048, 0, 256},
        // Positions: a quarter of the difference, truncated towards zero.
        {0, 3, 0, 0},
        {0, -3, 0, 0},
        {0, 4, 0, 1},
        {1, -4, 0, -1},
        {2, 0, 1000, 750},
        {2, -1000, 0, -250},
    };
    for (auto r : rows) {
        memset(camera, 0, sizeof(camera));
        memset(tcamera, 0, sizeof(tcamera));
        camera[r.i] = r.target;
        tcamera[r.i] = r.from;
        zlclearscene();
        EXPECT_EQ(tcamera[r.i], r.next) << "index " << r.i << ": " << r.from << " -> " << r.target;
    }

    // The angle that left 0..4095 is reduced at the next step: 4215 is 119,
    // and 881 / 8 = 110 more.
    memset(camera, 0, sizeof(camera));
    memset(tcamera, 0, sizeof(tcamera));
    camera[3] = 1000;
    tcamera[3] = 4090;
    zlclearscene();
    zlclearscene();
    EXPECT_EQ(tcamera[3], 229);

    // A gap of up to seven angle units or three position units stays forever.
    memset(camera, 0, sizeof(camera));
    memset(tcamera, 0, sizeof(tcamera));
    camera[0] = 1000;
    camera[4] = 1000;
    for (int i = 0; i < 200; i++)
        zlclearscene();
    EXPECT_GE(camera[0] - tcamera[0], 1);
    EXPECT_LE(camera[0] - tcamera[0], 3);
    EXPECT_GE(camera[4] - tcamera[4], 1);
    EXPECT_LE(camera[4] - tcamera[4], 7);
}

TEST_F(PipelineTest, TargetAnglesAreWrittenBackReduced)
{
    camera[3] = -812;
    camera[4] = 4096 + 400;
    camera[5] = -1;
    zlclearscene();
    EXPECT_EQ(camera[3], 4096 - 812);
    EXPECT_EQ(camera[4], 400);
    EXPECT_EQ(camera[5], 4095);
    // Positions are not reduced.
    camera[0] = -5000000;
    zlclearscene();
    EXPECT_EQ(camera[0], -5000000);
}

TEST_F(PipelineTest, SecondPushOverwritesTheSavedMatrix)
{
    for (int i = 0; i < 16; i++)
        matrix[i] = i;
    zlpushmatrix();
    for (int i = 0; i < 16; i++)
        matrix[i] = 100 + i;
    zlpushmatrix();
    for (int i = 0; i < 16; i++)
        matrix[i] = 200 + i;
    zlpopmatrix();
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(matrix[i], 100 + i);
    // Pop again gives the same copy, not the first push.
    matrix[0] = -1;
    zlpopmatrix();
    EXPECT_EQ(matrix[0], 100);
}

} // namespace
