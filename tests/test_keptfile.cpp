// KeptGames of the whole game: the format, the split run (a game cut in two
// at a kept game and played on in a new process plays exactly as the
// unbroken one), and kept games that must be refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/sound.h"
#include "enemies/lines.h"
#include "enemies/turretfire.h"
#include "game/keptgame.h"
#include "testutil.h"
#include "title/title.h"

namespace {

std::string ReplayDir()
{
    return std::string(WIREKEEP_TEST_DIR) + "/replays/";
}

//
// The split runs write some hundred files, each flushed to the disk by the
// replay tool; in memory (/dev/shm) the flushes cost nothing. Elsewhere
// they go with the other scratch files.
//
struct SplitDir {
    std::string path;
    bool own = false; // made here, and removed with everything in it at exit

    SplitDir()
    {
        std::string tmpl = "/dev/shm/wirekeep-split-XXXXXX";
        own = access("/dev/shm", W_OK) == 0 && mkdtemp(tmpl.data());
        path = own ? tmpl : ScratchDir();
    }
    ~SplitDir()
    {
        std::error_code ec;
        if (own)
            std::filesystem::remove_all(path, ec);
    }
};

std::string SplitPath(const std::string &name)
{
    static const SplitDir dir;
    return dir.path + "/" + name;
}

uint32_t Le32(const std::string &b, size_t at)
{
    return (uint32_t)(uint8_t)b[at] | (uint32_t)(uint8_t)b[at + 1] << 8 |
           (uint32_t)(uint8_t)b[at + 2] << 16 | (uint32_t)(uint8_t)b[at + 3] << 24;
}

void SetLe32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (char)(uint8_t)(v >> (8 * i));
}

// The checksum made right again after a test changed the bytes.
void Reseal(std::string &b)
{
    SetLe32(b, b.size() - 4, KeptGameCRC(b, b.size() - 4));
}

// A game some way into play: mobs, lines, a turret, the camera moving.
void SomeGame()
{
    FreshGame();
    // What other tests in this process may have left where a game keeps
    // other values.
    memset(mob, 0, sizeof(mob));
    memset(vline, 0, sizeof(vline));
    memset(camera, 0, sizeof(camera));
    memset(tcamera, 0, sizeof(tcamera));
    memset(dr, 0, sizeof(dr));
    memset(dr1, 0, sizeof(dr1));
    for (int32_t &d : dirmap)
        d = WALK_UP;
    spawnx = spawny = cursorx = cursory = 0;
    cx = cy = mmitem = menuitem = towermenu = dpadpower = 0;
    cursormode = lastcursormode = cursorvisual = 0;
    cursormodecount = cost = 0;
    zlvertex = 0;
    dist = 95500;
    gamespeed = 2;
    volume = 100;
    soundon = musicon = 1;
    screenblend = 1;
    GameMode = NextGameMode = MODE_PLAY;
    count = 1234;
    rnd_seed = 77;
    wave = 3;
    funds = 321;
    mob[5].hp = 40;
    mob[5].x = 20 * FRACUNIT + 123;
    mob[5].y = 30 * FRACUNIT + 7;
    mob[5].angle = -3000;
    vline[9].life = 12;
    vline[9].color = 200;
    newvline.spare[1] = -5;
    camera[0] = 1000000;
    tcamera[2] = -777777;
    vbufferx[1023] = -99;
    scrbuf[76799] = 0xAB;
    spath[0] = 'x';
    spath[1] = 0;
    musictrack = MUS_GAME2;
    musicpaused = 1;
    turret0[4095] = 0xFFFFFFFFu;
}

TEST(KeptGame, HeaderSaysWhatItIs)
{
    SomeGame();
    std::string s = WriteKeptGame();
    ASSERT_EQ(s.size(), KEPTGAMEBYTES);
    EXPECT_EQ(s.substr(0, 8), "WKSNAPSH");
    EXPECT_EQ(Le32(s, 8), KEPTGAMEVERSION);
    EXPECT_EQ(Le32(s, 12), KEPTGAMEBYTES);
    // The frame counter first, little-endian, and readable alone.
    EXPECT_EQ(Le32(s, 16), 1234u);
    uint32_t frame = 0;
    ASSERT_TRUE(KeptGameFrame(s, frame));
    EXPECT_EQ(frame, 1234u);
    EXPECT_EQ(Le32(s, s.size() - 4), KeptGameCRC(s, s.size() - 4));
    // The standard CRC-32 check value.
    EXPECT_EQ(KeptGameCRC("123456789", 9), 0xCBF43926u);
}

TEST(KeptGame, WrittenReadAndWrittenAgainIsTheSameBytes)
{
    SomeGame();
    const std::string first = WriteKeptGame();
    // Another game in between, so that the read has everything to put back.
    FreshGame();
    count = 5;
    mob[5].hp = 0;
    newvline.spare[1] = 0;
    memset(scrbuf, 3, sizeof(scrbuf));
    vbufferx[1023] = 0;
    musictrack = NOMUSIC;
    ASSERT_NE(WriteKeptGame(), first);
    std::string why;
    ASSERT_TRUE(ReadKeptGame(first, why)) << why;
    EXPECT_EQ(WriteKeptGame(), first);
    EXPECT_EQ(count, 1234u);
    EXPECT_EQ(mob[5].angle, -3000);
    EXPECT_EQ(newvline.spare[1], -5);
    EXPECT_EQ(scrbuf[76799], 0xAB);
    EXPECT_EQ(musictrack, MUS_GAME2);
}

//
// Hostile values: a kept game whole and sealed, holding a value the game
// never holds. Each is refused with its reason and the game is left as it
// was.
//
struct Hostile {
    const char *name;
    std::function<void()> spoil;
    const char *reason;
};

const Hostile hostiles[] = {
    {"mode", [] { GameMode = 7; }, "GameMode out of range: 7, not 4 to 6"},
    {"next mode", [] { NextGameMode = 0; }, "NextGameMode out of range: 0, not 4 to 6"},
    {"speed", [] { gamespeed = 4; }, "gamespeed out of range: 4, not 0 to 3"},
    {"press counter", [] { vbutton[3] = 3; }, "vbutton[3] out of range: 3, not 0 to 2"},
    {"direction", [] { dpad = 8; }, "dpad out of range: 8, not -1 to 7"},
    {"volume", [] { volume = 200; }, "volume out of range: 200, not 0 to 127"},
    {"track", [] { musictrack = 3; }, "musictrack out of range: 3, not 0 to 2 or 255"},
    {"track name", [] { memset(spath, 'a', sizeof(spath)); },
     "spath (the music file name) not terminated"},
    {"cell code", [] { map[100] = 18; }, "map[100] out of range: 18, not 0 to 17"},
    {"wave", [] { wave = 100; }, "wave out of range: 100, not 0 to 99"},
    {"cursor", [] { cursorx = MAPW * FRACUNIT; },
     "cursorx out of range: 4194304, not 0 to 4194303"},
    {"cursor cell", [] { cy = 64; }, "cy out of range: 64, not 0 to 63"},
    {"cursor mode", [] { cursormode = 5; }, "cursormode out of range: 5, not 0 to 4"},
    {"turret type", [] { towermenu = 6; }, "towermenu out of range: 6, not 0 to 5"},
    {"camera", [] { tcamera[0] = INT32_MIN; },
     "tcamera[0] out of range: -2147483648, not -8388608 to 8388608"},
    {"vertex slot", [] { zlvertex = 1024; }, "zlvertex out of range: 1024, not 0 to 1023"},
    {"mob", [] { mob[5].x = -1; }, "mob[5].x out of range: -1, not 0 to 4194303"},
    {"path", [] { dirmap[7] = 4; }, "dirmap[7] out of range: 4, not 0 to 3"},
    {"panel", [] { dr1[2] = 321; }, "dr1[2] out of range: 321, not 0 to 320"},
    {"panel row", [] { dr[3] = 241; }, "dr[3] off the screen: more than 240"},
    {"random seed", [] { rnd_seed = 1024; }, "rnd_seed out of range: 1024, not 0 to 1023"},
    {"lives", [] { lives = 21; }, "lives out of range: 21, not 0 to 20"},
    {"wave's mobs", [] { wavemobleft = 65535; }, "wavemobleft out of range: 65535, not 0 to 30"},
    {"distance", [] { aimap[40] = -1; }, "aimap[40] out of range: -1, not 0 to 9999"},
    {"line effect", [] { vline[9].vz2 = 1 << 20; },
     "vline[9].vz2 out of range: 1048576, not -262144 to 262144"},
};

TEST(KeptGame, HostileValuesAreRefused)
{
    for (const Hostile &h : hostiles) {
        SomeGame();
        const std::string good = WriteKeptGame();
        h.spoil();
        const std::string bad = WriteKeptGame();
        ASSERT_NE(bad, good) << h.name;
        std::string why;
        ASSERT_TRUE(ReadKeptGame(good, why)) << why;
        EXPECT_FALSE(ReadKeptGame(bad, why)) << h.name;
        EXPECT_EQ(why, h.reason) << h.name;
        EXPECT_EQ(WriteKeptGame(), good) << h.name << ": the game changed";
    }
}

//
// Every field with a range, at one step past either end of it, written
// into the bytes of a sealed kept game as a hand-made file would hold it:
// refused, by the field's name. This walks the same list the reader does,
// so a field given a range is a field whose range is enforced.
//
TEST(KeptGame, EveryFieldIsHeldToItsRange)
{
    SomeGame();
    const std::string good = WriteKeptGame();
    const std::vector<KeptGameField> fields = KeptGameFields();
    ASSERT_EQ(fields.back().offset + fields.back().width * fields.back().count, good.size() - 4);
    std::set<std::string> tried;
    for (const KeptGameField &f : fields) {
        if (!f.checked)
            continue;
        const int bits = 8 * (int)f.width;
        const int64_t least = f.sign ? -((int64_t)1 << (bits - 1)) : 0;
        const int64_t most = f.sign ? ((int64_t)1 << (bits - 1)) - 1 : ((int64_t)1 << bits) - 1;
        const size_t element = f.count / 2;
        const std::string name =
            f.name + (f.count > 1 ? "[" + std::to_string(element) + "]" : std::string());
        // A mob's hp or a line's life below 1 frees its record, whatever
        // the rest of it holds.
        const bool frees = f.name.ends_with(".hp") || f.name.ends_with(".life");
        for (int64_t v : {f.lo - 1, f.hi + 1}) {
            if (v < least || v > most || (frees && v < f.lo))
                continue;
            std::string bad = good;
            for (unsigned i = 0; i < f.width; i++)
                bad[f.offset + element * f.width + i] = (char)(uint8_t)((uint64_t)v >> (8 * i));
            Reseal(bad);
            std::string why;
            EXPECT_FALSE(ReadKeptGame(bad, why)) << name << " = " << v;
            EXPECT_EQ(why.rfind(name + " out of range: " + std::to_string(v) + ",", 0), 0u)
                << name << " = " << v << ": " << why;
            tried.insert(f.name);
        }
    }
    // The fields a later frame indexes with or counts down, among them.
    for (const char *n : {"rnd_seed", "wave", "map", "lives", "wavedelay", "wavemobleft",
                          "mobdelay", "aimap", "dirmap", "zlvertex", "mob[5].x", "vline[9].life"})
        EXPECT_EQ(tried.count(n), 1u) << n;
    EXPECT_TRUE(WriteKeptGame() == good) << "the game changed";
}

//
// The kept game an attack made: the line pool full, so that the next effect
// takes a random slot, and the random seed far past the table it indexes,
// sealed with a right checksum. Refused by the reader and by the replay
// tool, naming the seed, before any frame reads table_rnd with it.
//
TEST(KeptGame, ACraftedSeedWithTheLinePoolFullIsRefused)
{
    SomeGame();
    for (vline_t &l : vline)
        l.life = 10;
    std::string b = WriteKeptGame();
    size_t at = 0;
    for (const KeptGameField &f : KeptGameFields())
        if (f.name == "rnd_seed")
            at = f.offset;
    ASSERT_NE(at, 0u);
    b[at] = b[at + 1] = (char)0xFF;
    Reseal(b);
    std::string why;
    EXPECT_FALSE(ReadKeptGame(b, why));
    EXPECT_EQ(why, "rnd_seed out of range: 65535, not 0 to 1023");

    const std::string path = TempPath("crafted-seed.wks"), err = TempPath("crafted-seed.err");
    WriteFile(path, b);
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                            WIREKEEP_REPLAY + " --frames 5000 --continue '" + path + "' 2>" + err;
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2);
    EXPECT_NE(ReadFile(err).find(path + ": rnd_seed out of range: 65535"), std::string::npos)
        << ReadFile(err);
}

//
// Damaged files, as the replay tool meets them with --continue: each one is
// refused with one line naming the file and the reason, exit status 2.
//
struct Damaged {
    const char *name;
    std::function<void(std::string &)> spoil; // null: no file at all
    const char *reason;
};

const Damaged damaged[] = {
    {"missing", nullptr, "No such file or directory"},
    {"empty", [](std::string &b) { b.clear(); }, ": empty"},
    {"foreign", [](std::string &b) { b = "\x89PNG\r\n\x1a\n" + b.substr(8); },
     ": not a Wirekeep kept game"},
    {"text", [](std::string &b) { b = "# Recorded by wirekeep\n1 A\n"; },
     ": not a Wirekeep kept game"},
    {"header cut", [](std::string &b) { b.resize(12); }, ": cut short in its header"},
    {"version", [](std::string &b) { SetLe32(b, 8, KEPTGAMEVERSION + 1); },
     ": format version 2, this game reads version 1"},
    {"size field", [](std::string &b) { SetLe32(b, 12, KEPTGAMEBYTES - 1); },
     ": says it holds 143887 bytes, version 1 holds 143888"},
    {"cut short", [](std::string &b) { b.resize(b.size() / 2); },
     ": cut short: 71944 bytes of 143888"},
    {"too long", [](std::string &b) { b += "extra"; }, "larger than 143888 bytes"},
    {"checksum", [](std::string &b) { b[b.size() - 1] ^= 1; },
     ": checksum does not match: the file is damaged"},
    {"flipped bit", [](std::string &b) { b[40000] ^= 0x10; },
     ": checksum does not match: the file is damaged"},
    {"hostile mode",
     [](std::string &b) {
         SetLe32(b, 20, 99);
         Reseal(b);
     },
     ": GameMode out of range: 99, not 4 to 6"},
    {"unterminated track name",
     [](std::string &b) {
         // The music name's terminator gone, resealed: a reader that trusts
         // it would run off its end.
         for (int i = 0; i < 128; i++)
             b[67 + i] = 'M';
         Reseal(b);
     },
     ": spath (the music file name) not terminated"},
};

TEST(KeptGame, DamagedFilesAreRefusedByTheReplayTool)
{
    SomeGame();
    const std::string good = WriteKeptGame();
    for (const Damaged &d : damaged) {
        std::string path = TempPath(std::string("damaged-") + d.name + ".wks");
        std::string b = good;
        if (d.spoil) {
            d.spoil(b);
            WriteFile(path, b);
        }
        std::string err = TempPath("damaged.err");
        std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                          WIREKEEP_REPLAY + " --frames 5000 --continue '" + path + "' 2>" + err;
        int rc = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2) << d.name;
        std::string msg = ReadFile(err);
        EXPECT_NE(msg.find(path), std::string::npos) << d.name << ": " << msg;
        EXPECT_NE(msg.find(d.reason), std::string::npos) << d.name << ": " << msg;
        EXPECT_EQ(std::count(msg.begin(), msg.end(), '\n'), 1) << d.name << ": " << msg;
    }
}

//
// The split run. For every script, cut points K: playing 0..N straight and
// playing 0..K, writing a kept game, and K..end in a new process from it
// give the same states, frames, kept games and events at every frame both
// look at. A continued run plays to the end of a short script; in a long one
// it plays over the next two cut points, so the cut points between them
// chain the property to the end at the cost of one straight run.
//
enum CutKind { ANY, FIRSTPLAY, BUY, MENU, END, BEFOREWAVE, WAVESTART };

struct Cut {
    unsigned frame;
    CutKind kind = ANY;
};

struct Split {
    const char *name;
    unsigned frames;
    std::vector<Cut> cuts;
};

// clang-format off
const Split splits[] = {
    {"buy-shot", 198, {{0}, {5}, {11}, {12, FIRSTPLAY}, {20}, {33}, {40, BUY}, {60, BUY}, {80, BUY},
                       {100, BUY}, {120, BUY}, {140, BUY}, {160, BUY}, {175}, {190}, {197}}},
    {"camera-modes", 924, {{0}, {22, FIRSTPLAY}, {100}, {200}, {260, BUY}, {330}, {410}, {421, BEFOREWAVE},
                           {422}, {500}, {600}, {662, BEFOREWAVE}, {710, MENU}, {780, MENU}, {860}, {923}}},
    {"combat", 12000, {{0}, {12, FIRSTPLAY}, {100, BUY}, {411, BEFOREWAVE}, {1190, BEFOREWAVE}, {2000},
                       {3000}, {4000}, {4604, BEFOREWAVE}, {5000}, {6280}, {6400, BUY}, {8000},
                       {9000}, {10500}, {11999}}},
    {"cursor-walk", 21000, {{0}, {22, FIRSTPLAY}, {421, BEFOREWAVE}, {1500}, {2625, MENU}, {3027, BEFOREWAVE},
                            {4000}, {5250, MENU}, {6500}, {8000}, {10000}, {12000}, {14000},
                            {16000}, {18375, MENU}, {20999}}},
    {"long-game", 48300, {{0}, {12, FIRSTPLAY}, {1000}, {3000}, {6129, BEFOREWAVE}, {6130, WAVESTART},
                          {10000}, {16711, WAVESTART}, {20000}, {25000}, {31956, WAVESTART},
                          {36000}, {40000}, {44000}, {48078, WAVESTART}, {48299}}},
    {"menu-tour", 527, {{0}, {12, FIRSTPLAY}, {50, BUY}, {110}, {150}, {180, MENU}, {210}, {300, MENU},
                        {380}, {411, BEFOREWAVE}, {420, MENU}, {470, MENU}, {476}, {490}, {497}, {520, MENU}}},
    {"scan-by-the-base", 1268, {{0}, {22, FIRSTPLAY}, {60, BUY}, {150, BUY}, {250}, {400}, {421, BEFOREWAVE},
                                {500}, {562, BEFOREWAVE}, {700}, {800}, {900}, {985, BEFOREWAVE},
                                {1100}, {1200}, {1267}}},
    {"title-new-game", 365, {{0}, {20}, {40}, {60}, {90}, {120}, {150}, {180}, {210}, {240}, {270},
                             {300}, {305}, {306, FIRSTPLAY}, {330}, {364}}},
    // The end screen is shown from frame 4 until the key that ends the run.
    // Twelve frames: every one of them is a cut point.
    {"title-quit", 11, {{0}, {1}, {2}, {3}, {4, END}, {5, END}, {6, END}, {7, END}, {8, END},
                        {9, END}, {10, END}, {11, END}}},
};
// clang-format on

void PrintTo(const Split &s, std::ostream *os)
{
    *os << s.name;
}

class SplitRun : public ::testing::TestWithParam<Split> {};

std::string Events(const std::string &all, unsigned from, unsigned to)
{
    std::istringstream in(all);
    std::string out;
    for (std::string l; std::getline(in, l);) {
        unsigned f = (unsigned)strtoul(l.c_str(), nullptr, 10);
        if (f >= from && f < to)
            out += l + "\n";
    }
    return out;
}

std::string Looks(const std::string &tag, const std::set<unsigned> &at)
{
    std::string args;
    for (unsigned k : at) {
        std::string n = std::to_string(k);
        args += " --state " + n + ":" + SplitPath(tag + n + ".json") + " --keep " + n + ":" +
                SplitPath(tag + n + ".wks");
        // No picture has been shown before the first frame.
        if (k > 0)
            args += " --frame " + n + ":" + SplitPath(tag + n + ".pgm");
    }
    return args;
}

void CheckKind(const Split &s, const Cut &c, const std::string &json, const std::string &events)
{
    const long long mode = JsonNumber(json, "GameMode"), cm = JsonNumber(json, "cursormode");
    switch (c.kind) {
    case ANY:
        break;
    case FIRSTPLAY:
        EXPECT_EQ(mode, MODE_PLAY);
        EXPECT_NE(events.find("\n" + std::to_string(c.frame - 1) + " mode 5\n"), std::string::npos)
            << s.name << " " << c.frame << ": play starts with the next frame";
        break;
    case BUY:
    case MENU:
        EXPECT_EQ(mode, MODE_PLAY);
        EXPECT_EQ(cm, c.kind == BUY ? CM_BUY : CM_MENU) << s.name << " " << c.frame;
        break;
    case END:
        EXPECT_EQ(mode, MODE_END) << s.name << " " << c.frame;
        break;
    case BEFOREWAVE:
        EXPECT_NE(events.find("\n" + std::to_string(c.frame) + " sound 3\n"), std::string::npos)
            << s.name << " " << c.frame << ": a wave starts in the next frame";
        break;
    case WAVESTART:
        EXPECT_EQ(JsonNumber(json, "wave") % 10, 0) << s.name << " " << c.frame;
        EXPECT_EQ(JsonNumber(json, "wavedelay"), 0) << s.name << " " << c.frame;
        break;
    }
}

TEST_P(SplitRun, PlaysAsTheUnbrokenGame)
{
    const Split &s = GetParam();
    std::set<unsigned> at;
    for (const Cut &c : s.cuts)
        at.insert(c.frame);
    ASSERT_GE(at.size(), std::min(16u, s.frames + 1)) << "cut points, each frame once";
    at.insert(s.frames);
    const std::string script = " --script " + ReplayDir() + s.name + ".txt";
    const std::string name = s.name;

    // The unbroken game, looked at and suspended at every cut point.
    std::string straightevents = SplitPath(name + ".events");
    ASSERT_EQ(RunReplay("--frames " + std::to_string(s.frames) + script + " --events " +
                        straightevents + Looks(name + "-straight-", at)),
              0);
    const std::string events = "\n" + ReadFile(straightevents);
    for (const Cut &c : s.cuts)
        CheckKind(s, c,
                  ReadFile(SplitPath(name + "-straight-" + std::to_string(c.frame) + ".json")),
                  events);

    std::vector<unsigned> frames(at.begin(), at.end());
    for (size_t i = 0; i + 1 < frames.size(); i++) {
        const unsigned k = frames[i];
        unsigned end = s.frames;
        if (s.frames > 2000 && i + 3 < frames.size())
            end = frames[i + 2];
        std::set<unsigned> later;
        for (unsigned f : frames)
            if (f >= k && f <= end)
                later.insert(f);
        const std::string tag = name + "-from" + std::to_string(k) + "-";
        std::string resumedevents = SplitPath(tag + "events");
        ASSERT_EQ(RunReplay("--frames " + std::to_string(end) + script + " --continue " +
                            SplitPath(name + "-straight-" + std::to_string(k) + ".wks") +
                            " --events " + resumedevents + Looks(tag, later)),
                  0)
            << name << " continued at " << k;
        for (unsigned f : later) {
            const std::string n = std::to_string(f);
            for (const char *ext : {".json", ".pgm", ".wks"}) {
                if (f == 0 && std::string(ext) == ".pgm")
                    continue;
                std::string want = ReadFile(SplitPath(name + "-straight-" + n + ext));
                ASSERT_FALSE(want.empty());
                ASSERT_TRUE(ReadFile(SplitPath(tag + n + ext)) == want)
                    << name << " continued at " << k << " differs at frame " << f << " (" << ext
                    << ")";
            }
        }
        // Every event of the frames it plays, the start-up's at frame 0 too.
        EXPECT_EQ(ReadFile(resumedevents), Events(events.substr(1), k, end))
            << name << " continued at " << k << ": the events differ";
    }
}

TEST(SplitRun, EveryScriptIsInTheTable)
{
    for (const auto &e : std::filesystem::directory_iterator(ReplayDir())) {
        if (e.path().extension() != ".txt")
            continue;
        bool listed = false;
        for (const Split &s : splits)
            listed |= e.path().stem().string() == s.name;
        EXPECT_TRUE(listed) << e.path() << " is split by no test";
    }
}

INSTANTIATE_TEST_SUITE_P(All, SplitRun, ::testing::ValuesIn(splits),
                         [](const ::testing::TestParamInfo<Split> &param) {
                             std::string n = param.param.name;
                             for (char &c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

//
// Outputs before the kept game's frame cannot be written by a continued run:
// an error, not a silent gap.
//
//
// A cut at frame 0: the game has played no frame, and the run continued there
// reports what the unbroken run reported at its start, the title's music
// and what the script's options did to it, then the same frames' events.
//
TEST(SplitRun, ACutAtFrame0KeepsTheStartUpsEvents)
{
    const struct {
        const char *name, *script, *startup;
    } cases[] = {
        {"plain", "12\n1 A\n40\n", "0 music 0\n"},
        {"music off", "#! music 0 sound 0\n12\n1 A\n40\n", "0 music 0\n0 music 128\n"},
        {"options", "#! speed 3 volume 20 # quiet\n12\n1 A\n40\n", "0 music 0\n"},
    };
    for (const auto &c : cases) {
        const std::string script = TempPath("cut0.txt"), straight = TempPath("cut0-straight.ev"),
                          resumed = TempPath("cut0-continued.ev"), snap = TempPath("cut0.wks");
        WriteFile(script, c.script);
        ASSERT_EQ(RunReplay("--frames 60 --script " + script + " --events " + straight +
                            " --keep 0:" + snap),
                  0)
            << c.name;
        ASSERT_EQ(RunReplay("--frames 60 --script " + script + " --continue " + snap +
                            " --events " + resumed),
                  0)
            << c.name;
        const std::string want = ReadFile(straight);
        EXPECT_EQ(want.rfind(c.startup, 0), 0u) << c.name << ": " << want;
        EXPECT_GT(want.size(), strlen(c.startup)) << c.name << ": the new game's events";
        EXPECT_EQ(ReadFile(resumed), want) << c.name;
    }
}

TEST(SplitRun, OutputsBeforeTheKeptGameAreAnError)
{
    const std::string script = " --script " + ReplayDir() + "buy-shot.txt";
    const std::string snap = TempPath("early.wks");
    ASSERT_EQ(RunReplay("--frames 50" + script + " --keep 50:" + snap), 0);
    EXPECT_EQ(RunReplay("--frames 100" + script + " --continue " + snap +
                        " --state 49:" + TempPath("early.json")),
              2);
    EXPECT_EQ(RunReplay("--frames 49" + script + " --continue " + snap), 2);
    EXPECT_EQ(RunReplay("--frames 50" + script + " --continue " + snap +
                        " --state 50:" + TempPath("early.json")),
              0);
}

} // namespace
