// The marker over the cursor cell: what the player can do there.

#include "player/marker.h"

#include <cstdint>

#include "core/state.h"
#include "player/cursor.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

// The cursor's cell and its corner heights, for the frame being drawn.
static int32_t markx, marky;
static int32_t m00, m10, m11, m01;

//
// The cell's four corners, each e further out diagonally and L above its own
// corner's height, into slots first .. first + 3. Map row y is world -y.
//
static void MarkerSquare(int first, int32_t e, int32_t lift)
{
    zlvertex = first + 0;
    zlpoint(markx - e, m00 + lift, -marky + e);
    zlvertex = first + 1;
    zlpoint(markx + FRACUNIT + e, m10 + lift, -marky + e);
    zlvertex = first + 2;
    zlpoint(markx + FRACUNIT + e, m11 + lift, -marky - FRACUNIT - e);
    zlvertex = first + 3;
    zlpoint(markx - e, m01 + lift, -marky - FRACUNIT - e);
}

// The four sides of the square in slots first .. first + 3.
static void DrawMarkerSquare(int first, uint8_t c)
{
    for (int k = 0; k < 4; k++)
        zlline(first + k, first + (k + 1) % 4, c);
}

//
// RenderCursor: 1 a red double cross (nothing to do here), 2 a yellow square
// swelling out of the cell with white diagonals (build a mount), 3 the same
// square over a wider white one (buy), 4 one yellow edge running round the
// cell (sell). The pulses come from the frame counter, multiplied unsigned
// so they wrap as the counter does. No slot's visibility is looked at: the
// camera modes that show a marker keep the cursor cell in front of the eye.
//
void RenderCursor()
{
    if (cursorvisual < MARK_CROSS || cursorvisual > MARK_SELL)
        return;

    const int x = cursorx / FRACUNIT, y = cursory / FRACUNIT;
    markx = x * FRACUNIT;
    marky = y * FRACUNIT;
    m00 = mapz[x * CORNERW + y] * HEIGHTSTEP;
    m10 = mapz[(x + 1) * CORNERW + y] * HEIGHTSTEP;
    m11 = mapz[(x + 1) * CORNERW + (y + 1)] * HEIGHTSTEP;
    m01 = mapz[x * CORNERW + (y + 1)] * HEIGHTSTEP;

    switch (cursorvisual) {
    case MARK_CROSS:
        MarkerSquare(0, 0, 25000);
        MarkerSquare(4, 0, 5000);
        zlline(1, 3, 4);
        zlline(0, 2, 4);
        zlline(5, 7, 4);
        zlline(4, 6, 4);
        break;
    case MARK_MOUNT: {
        const int32_t m = (int32_t)((count * 899u) % 10000u);
        MarkerSquare(0, m, 25000);
        DrawMarkerSquare(0, 14);
        zlline(0, 2, 15);
        zlline(1, 3, 15);
        break;
    }
    case MARK_BUY: {
        const int32_t m1 = (int32_t)((count * 899u) % 10000u);
        MarkerSquare(0, m1, 25000);
        const int32_t m2 = (int32_t)((count * 999u) % 10000u) + 10000;
        MarkerSquare(4, m2, 5000);
        DrawMarkerSquare(0, 14);
        DrawMarkerSquare(4, 15);
        break;
    }
    case MARK_SELL: {
        MarkerSquare(0, 0, 25000);
        const int k = (int)((count / 3) % 4);
        zlline(k, (k + 1) % 4, 14);
        break;
    }
    }
}
