// Snapshots of the whole game: the format, the split run (a game cut in two
// at a snapshot and played on in a new process plays exactly as the
// unbroken one), and snapshots that must be refused.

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
#include "game/snapshot.h"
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
    SetLe32(b, b.size() - 4, SnapshotCRC(b, b.size() - 4));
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

TEST(Snapshot, HeaderSaysWhatItIs)
{
    SomeGame();
    std::string s = WriteSnapshot();
    ASSERT_EQ(s.size(), SNAPSHOTBYTES);
    EXPECT_EQ(s.substr(0, 8), "WKSNAPSH");
    EXPECT_EQ(Le32(s, 8), SNAPSHOTVERSION);
    EXPECT_EQ(Le32(s, 12), SNAPSHOTBYTES);
    // The frame counter first, little-endian, and readable alone.
    EXPECT_EQ(Le32(s, 16), 1234u);
    uint32_t frame = 0;
    ASSERT_TRUE(SnapshotFrame(s, frame));
    EXPECT_EQ(frame, 1234u);
    EXPECT_EQ(Le32(s, s.size() - 4), SnapshotCRC(s, s.size() - 4));
    // The standard CRC-32 check value.
    EXPECT_EQ(SnapshotCRC("123456789", 9), 0xCBF43926u);
}

TEST(Snapshot, WrittenReadAndWrittenAgainIsTheSameBytes)
{
    SomeGame();
    const std::string first = WriteSnapshot();
    // Another game in between, so that the read has everything to put back.
    FreshGame();
    count = 5;
    mob[5].hp = 0;
    newvline.spare[1] = 0;
    memset(scrbuf, 3, sizeof(scrbuf));
    vbufferx[1023] = 0;
    musictrack = NOMUSIC;
    ASSERT_NE(WriteSnapshot(), first);
    std::string why;
    ASSERT_TRUE(ReadSnapshot(first, why)) << why;
    EXPECT_EQ(WriteSnapshot(), first);
    EXPECT_EQ(count, 1234u);
    EXPECT_EQ(mob[5].angle, -3000);
    EXPECT_EQ(newvline.spare[1], -5);
    EXPECT_EQ(scrbuf[76799], 0xAB);
    EXPECT_EQ(musictrack, MUS_GAME2);
}

//
// Hostile values: a snapshot whole and sealed, holding a value the game
// never holds. Each is refused with its reason and the game is left as it
// was.
//
struct Hostile {
    const char *name;
    std::function<void()> spoil;
    const char *reason;
};

const Hostile hostiles[] = {
    {"mode", [] { GameMode = 7; }, "game mode out of range"},
    {"next mode", [] { NextGameMode = 0; }, "game mode out of range"},
    {"speed", [] { gamespeed = 4; }, "game speed out of range"},
    {"press counter", [] { vbutton[3] = 3; }, "button state out of range"},
    {"direction", [] { dpad = 8; }, "direction state out of range"},
    {"volume", [] { volume = 200; }, "sound or screen switch out of range"},
    {"track", [] { musictrack = 3; }, "music track out of range"},
    {"track name", [] { memset(spath, 'a', sizeof(spath)); }, "music file name not terminated"},
    {"cell code", [] { map[100] = 18; }, "map cell code out of range"},
    {"wave", [] { wave = 100; }, "wave out of range"},
    {"cursor", [] { cursorx = MAPW * FRACUNIT; }, "cursor off the map"},
    {"cursor cell", [] { cy = 64; }, "cursor off the map"},
    {"cursor mode", [] { cursormode = 5; }, "menu or cursor mode out of range"},
    {"turret type", [] { towermenu = 6; }, "menu or cursor mode out of range"},
    {"camera", [] { tcamera[0] = INT32_MIN; }, "camera out of range"},
    {"vertex slot", [] { zlvertex = 1024; }, "pipeline state out of range"},
    {"mob", [] { mob[5].x = -1; }, "mob out of range"},
    {"path", [] { dirmap[7] = 4; }, "path direction out of range"},
    {"panel", [] { dr1[2] = 321; }, "panel rectangle off the screen"},
};

TEST(Snapshot, HostileValuesAreRefused)
{
    for (const Hostile &h : hostiles) {
        SomeGame();
        const std::string good = WriteSnapshot();
        h.spoil();
        const std::string bad = WriteSnapshot();
        ASSERT_NE(bad, good) << h.name;
        std::string why;
        ASSERT_TRUE(ReadSnapshot(good, why)) << why;
        EXPECT_FALSE(ReadSnapshot(bad, why)) << h.name;
        EXPECT_EQ(why, h.reason) << h.name;
        EXPECT_EQ(WriteSnapshot(), good) << h.name << ": the game changed";
    }
}

//
// Damaged files, as the replay tool meets them with --resume: each one is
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
     ": not a Wirekeep snapshot"},
    {"text", [](std::string &b) { b = "# Recorded by wirekeep\n1 A\n"; },
     ": not a Wirekeep snapshot"},
    {"header cut", [](std::string &b) { b.resize(12); }, ": cut short in its header"},
    {"version", [](std::string &b) { SetLe32(b, 8, SNAPSHOTVERSION + 1); },
     ": format version 2, this game reads version 1"},
    {"size field", [](std::string &b) { SetLe32(b, 12, SNAPSHOTBYTES - 1); },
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
     ": game mode out of range"},
    {"unterminated track name",
     [](std::string &b) {
         // The music name's terminator gone, resealed: a reader that trusts
         // it would run off its end.
         for (int i = 0; i < 128; i++)
             b[67 + i] = 'M';
         Reseal(b);
     },
     ": music file name not terminated"},
};

TEST(Snapshot, DamagedFilesAreRefusedByTheReplayTool)
{
    SomeGame();
    const std::string good = WriteSnapshot();
    for (const Damaged &d : damaged) {
        std::string path = TempPath(std::string("damaged-") + d.name + ".wks");
        std::string b = good;
        if (d.spoil) {
            d.spoil(b);
            WriteFile(path, b);
        }
        std::string err = TempPath("damaged.err");
        std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                          WIREKEEP_REPLAY + " --frames 5000 --resume '" + path + "' 2>" + err;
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
// playing 0..K, writing a snapshot, and K..end in a new process from it
// give the same states, frames, snapshots and events at every frame both
// look at. A resumed run plays to the end of a short script; in a long one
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
        args += " --state " + n + ":" + SplitPath(tag + n + ".json") + " --suspend " + n + ":" +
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
    // What the start-up reports is no frame's: a resumed run has had it.
    std::string startevents = SplitPath(name + ".start-events");
    ASSERT_EQ(RunReplay("--frames 0" + script + " --events " + startevents), 0);
    const std::string startup = ReadFile(startevents);
    ASSERT_EQ(events.substr(1, startup.size()), startup);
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
        ASSERT_EQ(RunReplay("--frames " + std::to_string(end) + script + " --resume " +
                            SplitPath(name + "-straight-" + std::to_string(k) + ".wks") +
                            " --events " + resumedevents + Looks(tag, later)),
                  0)
            << name << " resumed at " << k;
        for (unsigned f : later) {
            const std::string n = std::to_string(f);
            for (const char *ext : {".json", ".pgm", ".wks"}) {
                if (f == 0 && std::string(ext) == ".pgm")
                    continue;
                std::string want = ReadFile(SplitPath(name + "-straight-" + n + ext));
                ASSERT_FALSE(want.empty());
                ASSERT_TRUE(ReadFile(SplitPath(tag + n + ext)) == want)
                    << name << " resumed at " << k << " differs at frame " << f << " (" << ext
                    << ")";
            }
        }
        EXPECT_EQ(ReadFile(resumedevents), Events(events.substr(1 + startup.size()), k, end))
            << name << " resumed at " << k << ": the events differ";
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
// Outputs before the snapshot's frame cannot be written by a resumed run:
// an error, not a silent gap.
//
TEST(SplitRun, OutputsBeforeTheSnapshotAreAnError)
{
    const std::string script = " --script " + ReplayDir() + "buy-shot.txt";
    const std::string snap = TempPath("early.wks");
    ASSERT_EQ(RunReplay("--frames 50" + script + " --suspend 50:" + snap), 0);
    EXPECT_EQ(RunReplay("--frames 100" + script + " --resume " + snap +
                        " --state 49:" + TempPath("early.json")),
              2);
    EXPECT_EQ(RunReplay("--frames 49" + script + " --resume " + snap), 2);
    EXPECT_EQ(RunReplay("--frames 50" + script + " --resume " + snap +
                        " --state 50:" + TempPath("early.json")),
              0);
}

} // namespace
