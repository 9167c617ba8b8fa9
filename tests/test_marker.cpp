// The cursor marker: the four markers, their pulses and the running edge.
//
// As for the terrain, the reference picture is drawn here from the marker's
// listed points and lines, and RenderCursor must match it pixel for pixel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/cursor.h"
#include "player/marker.h"
#include "testutil.h"

namespace {

// One square of the reference marker: first is the vertex slot of its first corner, e pushes every
// corner out past the cell by that much on each side, and lift is added to each corner's ground
// height.
struct Square {
    int first;
    int32_t e, lift;
};
// One reference line, between vertex slots a and b, drawn in colour c.
struct Ln {
    int a, b;
    uint8_t c;
};

// SENTINEL is written into all eight vertex slots, so a slot that RenderCursor never writes still
// compares against a known value.
const int CX = 28, CY = 44;
const int32_t SENTINEL = -12345;

struct MarkerTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        // Four different corner heights: every point takes its own.
        mapz[CX * 65 + CY] = 2;
        // mapz has a stride of 65, so (CX + 1) * 65 + CY is the corner one column over; the four
        // corners here get 2, -1, 0 and 4.
        mapz[(CX + 1) * 65 + CY] = -1;
        mapz[(CX + 1) * 65 + CY + 1] = 0;
        mapz[CX * 65 + CY + 1] = 4;
        // The cursor sits 40000 and 12345 units into cell (28, 44), yet the reference squares are
        // built on the cell's own corners, so the marker snaps to the cell rather than to the
        // cursor's exact point.
        cursorx = CX * 65536 + 40000;
        cursory = CY * 65536 + 12345;
        // The BUY camera, settled.
        const int32_t target[6] = {cursorx, 385536, -220000 - cursory, 4096 - 612, 0, 0};
        memcpy(camera, target, sizeof(camera));
        memcpy(tcamera, target, sizeof(tcamera));
        zlclearscene();
    }
    // count is shared game state, and the tests set it as high as 0xFFFFFFFF.
    void TearDown() override { count = 0; }

    static void FillSlots()
    {
        for (int i = 0; i < 8; i++)
            vbufferx[i] = vbuffery[i] = vbufferz[i] = vvis[i] = SENTINEL;
    }

    static std::string Screen() { return std::string((const char *)scrbuf, sizeof(scrbuf)); }

    // Each square's corners go to slots first..first+3 in the order (x0, z0), (x1, z0), (x1, z1),
    // (x0, z1), at the height of the matching mapz corner times 10000 plus lift. The lines are
    // then drawn between the projected slots on a cleared screen.
    static std::string Reference(const std::vector<Square> &squares, const std::vector<Ln> &lines)
    {
        // With the heights from SetUp this gives {20000, -10000, 0, 40000}.
        const int32_t h[4] = {mapz[CX * 65 + CY] * 10000, mapz[(CX + 1) * 65 + CY] * 10000,
                              mapz[(CX + 1) * 65 + CY + 1] * 10000, mapz[CX * 65 + CY + 1] * 10000};
        for (const Square &s : squares) {
            const int32_t x0 = CX * 65536 - s.e, x1 = CX * 65536 + 65536 + s.e;
            // z runs against map y: z0 is the cell's near edge moved out by e, and z1 lies 65536 +
            // e beyond it.
            const int32_t z0 = -CY * 65536 + s.e, z1 = -CY * 65536 - 65536 - s.e;
            const int32_t px[4] = {x0, x1, x1, x0}, pz[4] = {z0, z0, z1, z1};
            for (int i = 0; i < 4; i++) {
                // zlvertex chooses the slot that the next zlpoint fills.
                zlvertex = s.first + i;
                zlpoint(px[i], h[i] + s.lift, pz[i]);
            }
        }
        memset(scrbuf, 0, sizeof(scrbuf));
        for (const Ln &l : lines)
            DrawLine2((int16_t)vbufferx[l.a], (int16_t)vbuffery[l.a], (int16_t)vbufferx[l.b],
                      (int16_t)vbuffery[l.b], l.c);
        return Screen();
    }

    // The reference is built first and its eight projected slots are saved. The sentinels are then
    // restored and the screen cleared before RenderCursor runs, so the slots it writes and every
    // pixel must match the reference.
    static void ExpectMarker(int visual, uint32_t frame, const std::vector<Square> &squares,
                             const std::vector<Ln> &lines)
    {
        SCOPED_TRACE("marker " + std::to_string(visual) + " count " + std::to_string(frame));
        count = frame;
        FillSlots();
        const std::string want = Reference(squares, lines);
        int32_t sx[8], sy[8];
        memcpy(sx, vbufferx, sizeof(sx));
        memcpy(sy, vbuffery, sizeof(sy));
        int inked = 0;
        for (char c : want)
            inked += c != 0;
        // More than 20 lit pixels: a marker projected off the screen would otherwise pass with two
        // blank frames.
        ASSERT_GT(inked, 20) << "the fixture must show the marker";

        FillSlots();
        memset(scrbuf, 0, sizeof(scrbuf));
        cursorvisual = (uint8_t)visual;
        RenderCursor();
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(vbufferx[i], sx[i]) << "slot " << i;
            EXPECT_EQ(vbuffery[i], sy[i]) << "slot " << i;
        }
        EXPECT_TRUE(Screen() == want) << "pixels differ";
    }
};

// The cell outline in colour 14, then both diagonals in 15.
const std::vector<Ln> kBuildLines = {{0, 1, 14}, {1, 2, 14}, {2, 3, 14},
                                     {3, 0, 14}, {0, 2, 15}, {1, 3, 15}};
// The outline of slots 0..3 in 14, then the second square, slots 4..7, in 15.
const std::vector<Ln> kBuyLines = {{0, 1, 14}, {1, 2, 14}, {2, 3, 14}, {3, 0, 14},
                                   {4, 5, 15}, {5, 6, 15}, {6, 7, 15}, {7, 4, 15}};

TEST_F(MarkerTest, NotAllowedIsARedDoubleCross)
{
    // Both squares are crossed by both diagonals in colour 4, and counts 0 and 777 give the same
    // picture, so this marker does not pulse.
    ExpectMarker(1, 0, {{0, 0, 25000}, {4, 0, 5000}}, {{1, 3, 4}, {0, 2, 4}, {5, 7, 4}, {4, 6, 4}});
    ExpectMarker(1, 777, {{0, 0, 25000}, {4, 0, 5000}},
                 {{1, 3, 4}, {0, 2, 4}, {5, 7, 4}, {4, 6, 4}});
}

TEST_F(MarkerTest, BuildAndBuyMarkersPulse)
{
    // m1 is (count * 899) % 10000 and m2 is 10000 + (count * 999) % 10000, both products taken in
    // 32 bits: at frame 11, 9889 and 10000 + 989.
    const struct {
        uint32_t frame;
        int32_t m1, m2;
    } rows[] = {
        {0, 0, 10000}, // on the cell's edges; the lower square 10000 out
        {1, 899, 10999},
        {11, 9889, 10989},
        {12, 788, 11988}, // 10788 and 11988 wrap at 10000
        // The products wrap at 32 bits: (2^32 - 1) x 899 is 2^32 - 899.
        {0xFFFFFFFFu, 6397, 16297},
    };
    for (auto r : rows) {
        ExpectMarker(2, r.frame, {{0, r.m1, 25000}}, kBuildLines);
        ExpectMarker(3, r.frame, {{0, r.m1, 25000}, {4, r.m2, 5000}}, kBuyLines);
    }
}

TEST_F(MarkerTest, SellEdgeRunsRoundTheCellEveryTwelveFrames)
{
    // The edge is (count / 3) % 4, and the line runs from slot k to slot (k + 1) % 4.
    const int edges[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0};
    for (uint32_t frame = 0; frame < 14; frame++) {
        const int k = edges[frame];
        ExpectMarker(4, frame, {{0, 0, 25000}}, {{k, (k + 1) % 4, 14}});
    }
    // count / 3 is taken unsigned: 0xFFFFFFFF / 3 = 1431655765, edge 1.
    ExpectMarker(4, 0xFFFFFFFFu, {{0, 0, 25000}}, {{1, 2, 14}});
}

TEST_F(MarkerTest, NoMarkerTouchesNothing)
{
    // Marker 0 must leave all the sentinels and every pixel untouched.
    for (uint32_t frame : {0u, 5u, 12u}) {
        count = frame;
        FillSlots();
        memset(scrbuf, 0, sizeof(scrbuf));
        cursorvisual = 0;
        RenderCursor();
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(vbufferx[i], SENTINEL);
            EXPECT_EQ(vvis[i], SENTINEL);
        }
        for (uint8_t p : scrbuf)
            ASSERT_EQ(p, 0);
    }
}

} // namespace
