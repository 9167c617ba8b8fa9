// Waves: the countdown, the spawn timer, the wave table and the mob pool.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "enemies/lines.h"
#include "enemies/models.h"
#include "enemies/waves.h"
#include "testutil.h"

namespace {

std::vector<std::string> &events = Heard();

struct WavesTest : ::testing::Test {
    void SetUp() override
    {
        FreshGame();
        events.clear();
        hooks.event = RecordEvent;
    }
    void TearDown() override { hooks.event = nullptr; }
};

int LiveMobs()
{
    int n = 0;
    for (int i = 0; i < 128; i++)
        n += mob[i].hp > 0;
    return n;
}

// Play frames of enemy logic until a mob appears; returns how many it took.
int FramesToFirstMob(int limit)
{
    for (int f = 1; f <= limit; f++) {
        ProcAi();
        if (LiveMobs() > 0)
            return f;
    }
    return -1;
}

// What the game asks of every row it reads (1 to 99; row 0 stands for the
// time before the first wave and is never read).
TEST_F(WavesTest, EveryRowIsOneTheGameCanPlay)
{
    EXPECT_EQ(sizeof(iwavedata) / sizeof(iwavedata[0]), (size_t)LAST_WAVE + 1)
        << "a row for every wave up to the last";
    int64_t paid = 0;
    for (int w = 1; w <= LAST_WAVE; w++) {
        const wave_t &r = iwavedata[w];
        // The countdowns of a wave are 16 bits wide (wavemobleft, mobdelay).
        EXPECT_EQ(r.mobs, (uint16_t)r.mobs) << "wave " << w << ": its mobs fit the counter";
        EXPECT_EQ(r.delay, (uint16_t)r.delay) << "wave " << w << ": its delay fits the counter";
        // A wave ends only when its mobs are gone: each has hit points and
        // walks toward the base, so the next wave always comes.
        EXPECT_GT(r.mobs, 0) << "wave " << w;
        EXPECT_GT(r.hp, 0) << "wave " << w;
        EXPECT_GT(r.speed, 0) << "wave " << w << ": a mob that stands never ends its wave";
        // Drawn through bytes: the model and the colour are what the byte keeps.
        EXPECT_EQ(r.model, (uint8_t)r.model) << "wave " << w;
        EXPECT_EQ(r.color, (uint8_t)r.color) << "wave " << w;
        // Every turret rule sees a mob either flying (above 5000) or on the
        // ground (4999 and below); the anti-air and the artillery see none
        // at exactly 5000.
        EXPECT_NE(r.alt, 5000) << "wave " << w;
        // A kept game of any wave is taken back: its reader holds a mob's
        // hit points, speed and height to these ranges.
        EXPECT_LE(r.hp, 1 << 28) << "wave " << w;
        EXPECT_LE(r.speed, 1 << 18) << "wave " << w;
        EXPECT_LE(std::abs(r.alt), 1 << 23) << "wave " << w;
        EXPECT_GE(r.reward, 0) << "wave " << w;
        paid += (int64_t)r.mobs * r.reward;
    }
    // The funds a player can earn from every mob of every wave stay far
    // inside what a kept game takes.
    EXPECT_LT(paid, 1 << 28);
}

// A mob of each wave before the last stands in front of the eye near the
// cursor; wave 99's model has no drawing, as it never had.
TEST_F(WavesTest, EveryWaveButTheLastIsSeen)
{
    for (int w = 1; w <= LAST_WAVE; w++) {
        FreshGame();
        cursorx = cursory = 20 * 65536;
        const int32_t cam[6] = {cursorx, 100000, -cursory - 300000, 0, 0, 0};
        memcpy(camera, cam, sizeof(camera));
        memcpy(tcamera, cam, sizeof(tcamera));
        zlclearscene();
        memset(scrbuf, 0, sizeof(scrbuf));
        wave = w;
        spawnx = cursorx;
        spawny = cursory;
        wavemobleft = 1;
        mobdelay = 0;
        TrySpawn();
        ASSERT_GT(mob[0].hp, 0) << "wave " << w;
        RenderMobs();
        int seen = 0;
        for (int i = 0; i < SCREENSIZE; i++)
            seen += scrbuf[i] == (uint8_t)iwavedata[w].color;
        if (w < LAST_WAVE)
            EXPECT_GT(seen, 0) << "wave " << w << " sends mobs no one sees";
        else
            EXPECT_EQ(seen, 0) << "the last wave's mobs have no drawing";
    }
}

TEST_F(WavesTest, FirstWaveAfter400FramesFirstMob41Later)
{
    for (int f = 1; f < 400; f++)
        ProcAi();
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(wavedelay, 1);
    EXPECT_EQ(LiveMobs(), 0);
    EXPECT_TRUE(events.empty());
    ProcAi();
    EXPECT_EQ(wave, 1);
    EXPECT_EQ(wavedelay, 0);
    EXPECT_EQ(wavemobleft, 1);
    EXPECT_EQ(mobdelay, 40);
    EXPECT_EQ(events, (std::vector<std::string>{"sound 3", "music 1"}));
    EXPECT_EQ(FramesToFirstMob(100), 41);
    EXPECT_EQ(wavemobleft, 0);
    // It enters where the field says, facing along the road.
    EXPECT_EQ(spawnx, 27 * 65536);
    EXPECT_EQ(spawny, 41 * 65536);
}

TEST_F(WavesTest, SpawnCopiesTheRowAndPlacesTheMarker)
{
    wave = 4;
    NewWave();
    ASSERT_EQ(wave, 5);
    const int d = iwavedata[5].delay;
    for (int f = 0; f < d; f++)
        TrySpawn();
    EXPECT_EQ(LiveMobs(), 0);
    mob[0].spare8 = 77;
    TrySpawn();
    const mob_t &m = mob[0];
    EXPECT_EQ(m.hp, 10);
    EXPECT_EQ(m.color, 8);
    EXPECT_EQ(m.model, 0);
    EXPECT_EQ(m.speed, 2000);
    EXPECT_EQ(m.alt, 0);
    EXPECT_EQ(m.x, spawnx);
    EXPECT_EQ(m.y, spawny);
    EXPECT_EQ(m.angle, dirmap[32 * (spawnx / 131072) + spawny / 131072] * 1024);
    EXPECT_EQ(m.hit, 0);
    EXPECT_EQ(m.spare8, 77) << "spare fields are not touched";
    EXPECT_EQ(wavemobleft, 6);
    EXPECT_EQ(mobdelay, d);
    // The entry marker: a red diamond around the spawn point at height 1000.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(vline[i].life, 20);
        EXPECT_EQ(vline[i].color, 4);
        EXPECT_EQ(vline[i].y1, 1000);
        EXPECT_EQ(vline[i].vy2, 2000);
    }
    EXPECT_EQ(vline[0].x1, spawnx - 32768);
    EXPECT_EQ(vline[0].z2, spawny + 32768);
    EXPECT_EQ(vline[3].x1, spawnx + 32768);
    EXPECT_EQ(vline[3].z2, spawny - 32768);
    EXPECT_EQ(vline[3].vz2, -8000);
}

TEST_F(WavesTest, SpawnIntervalIsDelayPlusOne)
{
    // Rows 18 and 19 have delay 0: their mobs come on consecutive frames.
    const struct {
        int row, gap;
    } cases[] = {{18, 1}, {19, 1}, {2, 41}, {7, 21}, {99, 401}};
    for (auto c : cases) {
        FreshGame();
        wave = (uint8_t)(c.row - 1);
        NewWave();
        wavemobleft = 3;
        std::vector<int> at;
        for (int f = 1; f <= 3 * c.gap + 2; f++) {
            int before = LiveMobs();
            TrySpawn();
            if (LiveMobs() > before)
                at.push_back(f);
        }
        EXPECT_EQ(at, (std::vector<int>{c.gap, 2 * c.gap, 3 * c.gap})) << "row " << c.row;
    }
}

TEST_F(WavesTest, MusicEveryTenWavesAndVictoryEveryWave)
{
    std::vector<std::string> music;
    for (int w = 0; w < LAST_WAVE; w++) {
        events.clear();
        NewWave();
        EXPECT_EQ(wave, w + 1);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], "sound 3");
        if (events.size() > 1)
            music.push_back(std::to_string(wave) + ":" + events[1]);
    }
    EXPECT_EQ(music, (std::vector<std::string>{
                         "1:music 1", "11:music 2", "21:music 1", "31:music 2", "41:music 1",
                         "51:music 2", "61:music 1", "71:music 2", "81:music 1", "91:music 2"}));
}

TEST_F(WavesTest, PlantsPayAtTheStartOfEveryWave)
{
    map[5 * 64 + 5] = CELL_PLANT;
    map[63 * 64 + 63] = CELL_PLANT;
    map[0] = CELL_PLANT;
    funds = 0;
    NewWave();
    EXPECT_EQ(funds, 15);
    NewWave();
    EXPECT_EQ(funds, 30);
}

TEST_F(WavesTest, WaveOverWhenEverySlotIsFree)
{
    wave = 3;
    NewWave();
    wavemobleft = 0;
    // A mob of an earlier wave still alive in a high slot keeps the wave on.
    mob[100].hp = 5;
    mob[100].x = 0;
    mob[100].y = 0;
    mob[100].speed = 0;
    for (int f = 0; f < 5; f++)
        ProcAi();
    EXPECT_EQ(wavedelay, 0);
    mob[100].hp = 0;
    ProcAi();
    EXPECT_EQ(wavedelay, 100) << "set in the frame the last one is gone";
    for (int f = 0; f < 99; f++)
        ProcAi();
    EXPECT_EQ(wave, 4);
    ProcAi();
    EXPECT_EQ(wave, 5);
}

TEST_F(WavesTest, NoWaveAfterTheLast)
{
    wave = 98;
    NewWave();
    ASSERT_EQ(wave, 99);
    wavemobleft = 0;
    events.clear();
    for (int f = 0; f < 1000; f++)
        ProcAi();
    EXPECT_EQ(wave, 99);
    EXPECT_EQ(wavedelay, 0) << "no countdown is shown";
    EXPECT_TRUE(events.empty());
    // Even if asked, there is no wave 100.
    NewWave();
    EXPECT_EQ(wave, 99);
    EXPECT_EQ(wavemobleft, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(WavesTest, FullPoolLosesTheMob)
{
    wave = 1;
    NewWave();
    for (int i = 0; i < 128; i++)
        mob[i].hp = 1000 + i;
    mobdelay = 0;
    uint16_t left = wavemobleft;
    TrySpawn();
    EXPECT_EQ(wavemobleft, left - 1) << "counted off all the same";
    for (int i = 0; i < 128; i++)
        EXPECT_EQ(mob[i].hp, 1000 + i);
    EXPECT_EQ(vline[0].life, 20) << "its marker still shows";
}

TEST_F(WavesTest, SpawnTakesTheLowestFreeSlot)
{
    wave = 6;
    NewWave();
    mob[0].hp = 3;
    mob[2].hp = -4;
    mobdelay = 0;
    TrySpawn();
    EXPECT_EQ(mob[1].hp, iwavedata[7].hp);
    mobdelay = 0;
    TrySpawn();
    EXPECT_EQ(mob[2].hp, iwavedata[7].hp);
}

TEST_F(WavesTest, NoSpawningBeforeTheFirstWave)
{
    wavemobleft = 5;
    mobdelay = 0;
    ProcAi();
    EXPECT_EQ(LiveMobs(), 0);
    EXPECT_EQ(wavemobleft, 5);
}

} // namespace
