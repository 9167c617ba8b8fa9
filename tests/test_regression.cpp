// Whole-game regression replays: every script in tests/replays/ is played
// headless, and digests of the state and the frame at a few checkpoints, and
// of the whole event log, are compared with the script's golden file. A
// failure names the first checkpoint that differs, so it says roughly where
// behaviour changed.
//
// After an intended change, regenerate the goldens instead of editing them:
//   WIREKEEP_REGEN_GOLDEN=1 tests/wirekeep-tests --gtest_filter='Replays*'

#include <gtest/gtest.h>

#include <cinttypes>
#include <filesystem>
#include <iterator>
#include <map>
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
    std::map<unsigned, std::string> states, frames;
    std::string events;
};

struct Replay;
// What a script's game is known to show, checked on the same run as its
// digests: a changed digest then comes with a plain account of what changed.
typedef void (*PlayCheck)(const Replay &r, const Played &p);
void CombatPlaysOut(const Replay &r, const Played &p);
void LongGamePlaysOut(const Replay &r, const Played &p);

struct Replay {
    const char *name;                  // tests/replays/<name>.txt
    unsigned frames;                   // the last checkpoint
    std::vector<unsigned> checkpoints; // earlier ones
    PlayCheck check = nullptr;
};

//
// Every script, with where to look. A script that ends the game (quitting to
// the end screen and out) is looked at no later than its last frame.
//
const Replay replays[] = {
    {"buy-shot", 198, {50, 100, 150}},
    {"camera-modes", 924, {231, 462, 693}},
    {"combat", 12000, {3000, 5000, 6280, 9000}, CombatPlaysOut},
    {"cursor-walk", 21000, {5000, 10000, 15000}},
    // The checkpoints are the starts of waves 10, 20, 30 and 40.
    {"long-game", 48300, {6130, 16711, 31956, 48078}, LongGamePlaysOut},
    {"menu-tour", 527, {130, 260, 390}},
    {"scan-by-the-base", 1268, {317, 634, 951}},
    {"title-new-game", 365, {91, 182, 273}},
    {"title-quit", 11, {3, 6, 9}},
};

Played Play(const Replay &r)
{
    std::vector<unsigned> at = r.checkpoints;
    at.push_back(r.frames);
    std::string name = r.name;
    std::string events = TempPath(name + ".events");
    std::string args = "--frames " + std::to_string(r.frames) + " --script " + ReplayDir() + name +
                       ".txt --events " + events;
    for (unsigned k : at) {
        std::string n = std::to_string(k);
        args += " --state " + n + ":" + TempPath(name + n + ".json") + " --frame " + n + ":" +
                TempPath(name + n + ".pgm");
    }
    EXPECT_EQ(RunReplay(args), 0) << name;
    Played p;
    p.events = ReadFile(events);
    for (unsigned k : at) {
        std::string n = std::to_string(k);
        p.states[k] = ReadFile(TempPath(name + n + ".json"));
        p.frames[k] = ReadFile(TempPath(name + n + ".pgm"));
    }
    return p;
}

//
// The golden file: "state HEX" and "frame HEX" for the last frame first,
// then "state@K HEX" and "frame@K HEX" for each earlier checkpoint K in
// order, then "events HEX".
//
std::vector<std::string> DigestLines(const Replay &r, const Played &p)
{
    std::vector<std::string> lines;
    lines.push_back("state " + Hex(Digest(p.states.at(r.frames))));
    lines.push_back("frame " + Hex(Digest(p.frames.at(r.frames))));
    for (unsigned k : r.checkpoints) {
        lines.push_back("state@" + std::to_string(k) + " " + Hex(Digest(p.states.at(k))));
        lines.push_back("frame@" + std::to_string(k) + " " + Hex(Digest(p.frames.at(k))));
    }
    lines.push_back("events " + Hex(Digest(p.events)));
    return lines;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Test names and failures show the script's name, not the table row's bytes.
void PrintTo(const Replay &r, std::ostream *os)
{
    *os << r.name;
}

class Replays : public ::testing::TestWithParam<Replay> {};

TEST_P(Replays, PlayAsTheyAlwaysHave)
{
    const Replay &r = GetParam();
    Played p = Play(r);
    for (auto &[k, s] : p.states)
        ASSERT_FALSE(s.empty()) << "no state written at frame " << k;
    for (auto &[k, f] : p.frames)
        ASSERT_EQ(f.size(), 15u + 320 * 240) << "no frame written at frame " << k;
    if (r.check)
        r.check(r, p);

    std::vector<std::string> got = DigestLines(r, p);
    std::string golden = ReplayDir() + r.name + ".golden";
    const char *regen = getenv("WIREKEEP_REGEN_GOLDEN");
    if (regen && *regen && *regen != '0') {
        std::string text;
        for (const std::string &l : got)
            text += l + "\n";
        WriteFile(golden, text);
        GTEST_SKIP() << "regenerated " << golden;
    }
    std::vector<std::string> want = Lines(ReadFile(golden));
    ASSERT_FALSE(want.empty()) << "no golden for " << r.name
                               << "; make one with WIREKEEP_REGEN_GOLDEN=1";
    ASSERT_EQ(want.size(), got.size()) << golden << " lists other checkpoints than the table";
    // Earliest checkpoint first: the first difference says where play changed.
    std::vector<size_t> order;
    for (size_t i = 2; i + 1 < got.size(); i++)
        order.push_back(i);
    order.push_back(0);
    order.push_back(1);
    order.push_back(got.size() - 1);
    for (size_t i : order)
        ASSERT_EQ(want[i], got[i]) << r.name << " plays differently now. If the change is "
                                   << "intended, regenerate with WIREKEEP_REGEN_GOLDEN=1";
}

//
// The digest every golden file holds is the game's own frame hash, not
// FNV-1a: FNV-1a's step from a start one digit short of its offset basis.
// Its values are pinned here, beside the standard FNV-1a value it is not,
// so that a "fix" to the standard shows up here and not as every golden
// file differing.
//
TEST(Replays, TheFrameHashIsTheGamesOwn)
{
    const struct {
        std::string bytes;
        uint64_t hash;
    } cases[] = {
        {"", 0x14650fb0739d0383ull},
        {"a", 0x44bd8ad473cd9906ull},
        {"123456789", 0xd24aa2b0863775feull},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Digest(c.bytes), c.hash) << c.bytes;
    EXPECT_EQ(FRAMEHASH_START, 1469598103934665603ull);
    // Standard FNV-1a of "a" starts from 14695981039346656037.
    EXPECT_NE(Digest("a"), 0xaf63dc4c8601ec8cull);
}

TEST(Replays, EveryScriptIsInTheTable)
{
    for (const auto &e : std::filesystem::directory_iterator(ReplayDir())) {
        if (e.path().extension() != ".txt")
            continue;
        std::string stem = e.path().stem().string();
        bool listed = false;
        for (const Replay &r : replays)
            listed |= stem == r.name;
        EXPECT_TRUE(listed) << e.path() << " is played by no test";
    }
}

INSTANTIATE_TEST_SUITE_P(All, Replays, ::testing::ValuesIn(replays),
                         [](const ::testing::TestParamInfo<Replay> &param) {
                             std::string n = param.param.name;
                             for (char &c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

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
// through and the rest are shot down. What the game shows, beside the digests.
void CombatPlaysOut(const Replay &r, const Played &p)
{
    const std::string &mid5000 = p.states.at(5000), &mid6280 = p.states.at(6280),
                      &end = p.states.at(12000);
    // Nothing is bought or sold between frames 4500 and 6300, in waves 8 and 9.
    long long before = JsonNumber(mid5000, "funds"), after = JsonNumber(mid6280, "funds");
    EXPECT_GT(after, before + 5) << "kills pay, beyond the plant's 5 at the start of wave 9";
    EXPECT_EQ(JsonNumber(mid6280, "wave"), 9);
    EXPECT_EQ(JsonNumber(end, "GameMode"), 5) << "still playing";
    EXPECT_GE(JsonNumber(end, "wave"), 11) << "more than ten waves met";
    EXPECT_EQ(JsonNumber(end, "lives"), 16) << "waves 1 and 2 came through undefended";
    // Lives lost and one sale beep; every wave start plays the victory.
    EXPECT_EQ(CountEvents(p.events, "sound 1"), 4 + 1);
    EXPECT_EQ(CountEvents(p.events, "sound 3"), JsonNumber(end, "wave"));
    EXPECT_EQ(CountEvents(p.events, "sound 2"), 12)
        << "two mounts, nine turrets and a plant bought";
    std::vector<long long> map = JsonValues(end, "map");
    ASSERT_EQ(map.size(), 4096u);
    int turrets = 0, plants = 0;
    for (long long c : map) {
        turrets += c >= 12 && c <= 16;
        plants += c == 17;
    }
    EXPECT_EQ(turrets, 8);
    EXPECT_EQ(plants, 1);
}

// long-game.txt (written by tools/dev/bot/bot.cpp): forty waves met with turrets
// by the last stretch of road and, from wave 25, at the far corner where the
// road turns; one mob gets through, in wave 10. Each checkpoint is the frame
// a wave starts in.
void LongGamePlaysOut(const Replay &r, const Played &p)
{
    const int waves[] = {10, 20, 30, 40};
    ASSERT_EQ(r.checkpoints.size(), std::size(waves));
    for (size_t i = 0; i < std::size(waves); i++) {
        const std::string &s = p.states.at(r.checkpoints[i]);
        EXPECT_EQ(JsonNumber(s, "wave"), waves[i]) << "at frame " << r.checkpoints[i];
        EXPECT_EQ(JsonNumber(s, "wavedelay"), 0) << "wave " << waves[i] << " has just started";
    }
    const std::string &end = p.states.at(r.frames);
    EXPECT_EQ(JsonNumber(end, "GameMode"), 5) << "still playing";
    EXPECT_GE(JsonNumber(end, "wave"), 40);
    EXPECT_EQ(JsonNumber(end, "lives"), 19);
    EXPECT_GE(JsonNumber(end, "funds"), 0);

    std::vector<long long> map = JsonValues(end, "map");
    ASSERT_EQ(map.size(), 4096u);
    int built = 0, turrets = 0, plants = 0;
    for (long long c : map) {
        built += c >= 11;
        turrets += c >= 12 && c <= 16;
        plants += c == 17;
    }
    EXPECT_GE(turrets, 30);
    EXPECT_EQ(plants, 4);
    // Nothing is sold, so every sound 2 is a purchase: each mount beyond the
    // level's 42, and each turret and plant on a mount. Every lost life beeps
    // once, and every wave start plays the victory.
    EXPECT_EQ(CountEvents(p.events, "sound 2"), (built - 42) + turrets + plants);
    EXPECT_EQ(CountEvents(p.events, "sound 1"), 20 - JsonNumber(end, "lives"));
    EXPECT_EQ(CountEvents(p.events, "sound 3"), JsonNumber(end, "wave"));
    EXPECT_EQ(CountEvents(p.events, "mode 4"), 0) << "never back at the title";
}

} // namespace
