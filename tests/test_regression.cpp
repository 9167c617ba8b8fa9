// Whole-game regression replays: a scripted game is played headless and the
// digests of its final state and frame are compared with a golden file, so
// that any change in behaviour shows.
//
// After an intended change, regenerate the goldens instead of editing them:
//   WIREKEEP_REGEN_GOLDEN=1 tests/wirekeep-tests --gtest_filter='Regression*'

#include <gtest/gtest.h>

#include <cinttypes>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

std::string ReplayDir()
{
    return std::string(WIREKEEP_TEST_DIR) + "/replays/";
}

std::string Hex(uint64_t v)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%016" PRIx64, v);
    return buf;
}

struct Played {
    std::string state, frame, events;
    std::vector<std::string> midstates;
};

// Plays tests/replays/<name>.txt for the given number of frames, with the
// state also taken after each of the frame counts in `mid`.
Played Play(const std::string &name, unsigned frames, const std::vector<unsigned> &mid = {})
{
    std::string n = std::to_string(frames);
    std::string state = TempPath(name + ".json"), frame = TempPath(name + ".pgm"),
                events = TempPath(name + ".events");
    std::string args = "--frames " + n + " --script " + ReplayDir() + name + ".txt --state " + n +
                       ":" + state + " --frame " + n + ":" + frame + " --events " + events;
    for (unsigned k : mid)
        args += " --state " + std::to_string(k) + ":" + TempPath(name + std::to_string(k) + ".json");
    EXPECT_EQ(RunReplay(args), 0) << name;
    Played p{ReadFile(state), ReadFile(frame), ReadFile(events), {}};
    unlink(state.c_str());
    unlink(frame.c_str());
    unlink(events.c_str());
    for (unsigned k : mid) {
        std::string path = TempPath(name + std::to_string(k) + ".json");
        p.midstates.push_back(ReadFile(path));
        unlink(path.c_str());
    }
    return p;
}

// Compares the digests with tests/replays/<name>.golden, or rewrites it
// when WIREKEEP_REGEN_GOLDEN is set.
void CheckGolden(const std::string &name, const Played &p)
{
    ASSERT_FALSE(p.state.empty());
    ASSERT_FALSE(p.frame.empty());
    std::string text = "state " + Hex(Digest(p.state)) + "\nframe " + Hex(Digest(p.frame)) + "\n";
    std::string golden = ReplayDir() + name + ".golden";
    const char *regen = getenv("WIREKEEP_REGEN_GOLDEN");
    if (regen && *regen && *regen != '0') {
        WriteFile(golden, text);
        GTEST_SKIP() << "regenerated " << golden;
    }
    std::string want = ReadFile(golden);
    ASSERT_FALSE(want.empty()) << "no golden for " << name
                               << "; make one with WIREKEEP_REGEN_GOLDEN=1";
    EXPECT_EQ(want, text) << name << " plays differently now. If the change is intended, "
                          << "regenerate with WIREKEEP_REGEN_GOLDEN=1";
}

int CountEvents(const std::string &events, const std::string &what)
{
    int n = 0;
    size_t p = 0;
    while ((p = events.find(" " + what + "\n", p)) != std::string::npos) {
        n++;
        p++;
    }
    return n;
}

// combat.txt (written by combat_gen.py): a game from the title screen in
// which turrets are built by the road, sixteen waves are met, four mobs get
// through and the rest are shot down.
TEST(Regression, Combat)
{
    // Nothing is bought or sold between frames 4500 and 6300, in waves 8 and 9.
    Played p = Play("combat", 12000, {5000, 6280});
    // What the game shows before the digests say whether it is unchanged.
    ASSERT_EQ(p.midstates.size(), 2u);
    long long before = JsonNumber(p.midstates[0], "funds"), after = JsonNumber(p.midstates[1], "funds");
    EXPECT_GT(after, before + 5) << "kills pay, beyond the plant's 5 at the start of wave 9";
    EXPECT_EQ(JsonNumber(p.midstates[1], "wave"), 9);
    EXPECT_EQ(JsonNumber(p.state, "GameMode"), 5) << "still playing";
    EXPECT_GE(JsonNumber(p.state, "wave"), 11) << "more than ten waves met";
    EXPECT_EQ(JsonNumber(p.state, "lives"), 16) << "waves 1 and 2 came through undefended";
    // Lives lost and one sale beep; every wave start plays the victory.
    EXPECT_EQ(CountEvents(p.events, "sound 1"), 4 + 1);
    EXPECT_EQ(CountEvents(p.events, "sound 3"), JsonNumber(p.state, "wave"));
    EXPECT_EQ(CountEvents(p.events, "sound 2"), 12) << "two mounts, nine turrets and a plant bought";
    std::vector<long long> map = JsonValues(p.state, "map");
    ASSERT_EQ(map.size(), 4096u);
    int turrets = 0, plants = 0;
    for (long long c : map) {
        turrets += c >= 12 && c <= 16;
        plants += c == 17;
    }
    EXPECT_EQ(turrets, 8);
    EXPECT_EQ(plants, 1);
    CheckGolden("combat", p);
}

} // namespace
