// Mob models and the object pass.

#include <gtest/gtest.h>

#include "enemies/lines.h"
#include "enemies/models.h"
#include "enemies/waves.h"
#include "player/cursor.h"
#include "testutil.h"

namespace {

// The eye behind the cursor at height 100000, looking straight along the
// map toward decreasing y: depth grows as map y falls.
struct ModelsTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        cursorx = 20 * 65536;
        cursory = 20 * 65536;
        Eye(-cursory - 300000);
    }
    void Eye(int32_t z, int32_t h = 100000)
    {
        const int32_t cam[6] = {cursorx, h, z, 0, 0, 0};
        memcpy(camera, cam, sizeof(camera));
        memcpy(tcamera, cam, sizeof(tcamera));
        zlclearscene();
    }
};

mob_t &Mob(int slot, int32_t x, int32_t y, int model, int color)
{
    mob_t &m = mob[slot];
    m.hp = 10;
    m.x = x;
    m.y = y;
    m.alt = 0;
    m.angle = 0;
    m.model = model;
    m.color = color;
    m.hit = 0;
    return m;
}

int Pixels(uint8_t c)
{
    int n = 0;
    for (int i = 0; i < SCREENSIZE; i++)
        n += scrbuf[i] == c;
    return n;
}

int AnyPixels()
{
    int n = 0;
    for (int i = 0; i < SCREENSIZE; i++)
        n += scrbuf[i] != 0;
    return n;
}

TEST_F(ModelsTest, EachModelDraws)
{
    for (int model = 0; model < 3; model++) {
        memset(scrbuf, 0, sizeof(scrbuf));
        Mob(0, cursorx, cursory, model, 10);
        RenderMobs();
        EXPECT_GT(Pixels(10), 0) << "model " << model;
        EXPECT_EQ(AnyPixels(), Pixels(10));
    }
}

TEST_F(ModelsTest, NearTheCursorOnly)
{
    // A mob that is looked at has its hit flag cleared, whether or not any
    // of it lands on the screen: that tells which mobs pass the test.
    const struct {
        int32_t dx, dy;
        bool near;
    } cases[] = {
        {458751, 0, true},   {458752, 0, false},  {-458751, 0, true},
        {-458752, 0, false}, {0, 327679, true},   {0, 327680, false},
        {0, -327679, true},  {0, -327680, false}, {458751, -327679, true},
    };
    for (auto c : cases) {
        mob_t &m = Mob(0, cursorx + c.dx, cursory + c.dy, 0, 10);
        m.hit = 1;
        RenderMobs();
        EXPECT_EQ(m.hit == 0, c.near) << c.dx << "," << c.dy;
    }
    // Dead mobs are skipped.
    mob_t &m = Mob(0, cursorx, cursory, 0, 10);
    m.hit = 1;
    m.hp = 0;
    RenderMobs();
    EXPECT_EQ(m.hit, 1);
}

TEST_F(ModelsTest, SevenCellsToTheSideIsNotDrawn)
{
    // Seen from far enough back for seven cells to fit on the screen.
    Eye(-cursory - 3000000);
    Mob(0, cursorx - 458752, cursory, 2, 10);
    RenderMobs();
    EXPECT_EQ(AnyPixels(), 0);
    Mob(0, cursorx - 458751, cursory, 2, 10);
    RenderMobs();
    EXPECT_GT(Pixels(10), 0);
}

TEST_F(ModelsTest, HitIsDrawnWhiteOnce)
{
    mob_t &m = Mob(0, cursorx, cursory, 0, 10);
    m.hit = 1;
    RenderMobs();
    EXPECT_GT(Pixels(15), 0);
    EXPECT_EQ(Pixels(10), 0);
    EXPECT_EQ(m.hit, 0);
    memset(scrbuf, 0, sizeof(scrbuf));
    RenderMobs();
    EXPECT_EQ(Pixels(15), 0);
    EXPECT_GT(Pixels(10), 0);
}

TEST_F(ModelsTest, ModelAndColourAreLowBytes)
{
    Mob(0, cursorx, cursory, 256 + 1, 0x300 + 12);
    RenderMobs();
    EXPECT_GT(Pixels(12), 0);
    int upright = Pixels(12);
    memset(scrbuf, 0, sizeof(scrbuf));
    Mob(0, cursorx, cursory, 1, 12);
    RenderMobs();
    EXPECT_EQ(Pixels(12), upright);
}

TEST_F(ModelsTest, ModelFifteenDrawsNothingButClearsHit)
{
    for (int model : {15, 3, 255}) {
        mob_t &m = Mob(0, cursorx, cursory, model, 10);
        m.hit = 1;
        RenderMobs();
        EXPECT_EQ(AnyPixels(), 0) << model;
        EXPECT_EQ(m.hit, 0);
    }
}

TEST_F(ModelsTest, FirstVertexDecides)
{
    // Model 0 at heading 0 seen from behind: its first vertex (at the back)
    // is the nearest point, its tip the farthest. Move the eye a unit at a
    // time across the point where the first vertex is 20000 deep.
    bool sawdrawn = false, sawhidden = false;
    for (int32_t z = -cursory - 32768 - 19400; z >= -cursory - 32768 - 20600; z--) {
        Eye(z, 20000); // level with the model, so that it is on the screen
        memset(scrbuf, 0, sizeof(scrbuf));
        Mob(0, cursorx, cursory, 0, 10);
        RenderMobs();
        bool drawn = Pixels(10) > 0;
        ASSERT_EQ(vvis[0], 1);
        EXPECT_EQ(drawn, vbufferz[0] > 20000) << "first vertex at depth " << vbufferz[0];
        if (!drawn) {
            EXPECT_GT(vbufferz[2], 20000) << "the other vertices are in front";
            sawhidden = true;
        } else {
            sawdrawn = true;
        }
    }
    EXPECT_TRUE(sawdrawn);
    EXPECT_TRUE(sawhidden);
}

TEST_F(ModelsTest, FirstVertexBeyondTheLimitIsNotDrawn)
{
    // Heading 0: the first vertex is at the back. Put the eye so that it
    // is past the visibility limit while the tip is in front.
    Eye(-cursory - 32768 + 95000, 20000);
    mob_t &m = Mob(0, cursorx, cursory, 0, 10);
    m.hit = 1;
    RenderMobs();
    EXPECT_EQ(vvis[0], 0);
    EXPECT_EQ(vvis[2], 1);
    EXPECT_GT(vbufferz[2], 0);
    EXPECT_EQ(AnyPixels(), 0);
    EXPECT_EQ(m.hit, 0);
}

TEST_F(ModelsTest, HeadingPointsTheFront)
{
    // Heading 0: the tip (vertex 2) lies toward decreasing map y, deeper.
    Mob(0, cursorx, cursory, 0, 10);
    RenderMobs();
    EXPECT_GT(vbufferz[2], vbufferz[0]);
    EXPECT_NEAR(vbufferx[2], (vbufferx[0] + vbufferx[1]) / 2, 1);
    // Heading 1024: toward increasing map x, to the right on the screen.
    mob_t &m = Mob(0, cursorx, cursory, 0, 10);
    m.angle = 1024;
    RenderMobs();
    EXPECT_GT(vbufferx[2], vbufferx[0]);
    EXPECT_GT(vbufferx[2], vbufferx[1]);
}

TEST_F(ModelsTest, LinesAreDrawnOverTheMobs)
{
    Mob(0, cursorx, cursory, 2, 10);
    RenderMobs();
    int alone = Pixels(10);
    ASSERT_GT(alone, 0);
    // A line across the same square on the ground.
    memset(scrbuf, 0, sizeof(scrbuf));
    SetNewLine(2, 14, cursorx - 32768, 0, cursory - 32768, cursorx + 32768, 0, cursory - 32768, 0,
               0, 0, 0, 0, 0);
    SpawnLine();
    RenderMobs(); // the object pass of the play frame: mobs, then lines
    RenderLines();
    EXPECT_GT(Pixels(14), 0);
    EXPECT_LT(Pixels(10), alone) << "the line covers part of the square";
    EXPECT_EQ(vline[0].life, 1) << "and the lines were aged";
}

} // namespace
