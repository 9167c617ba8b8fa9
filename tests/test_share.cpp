// Games shared as links: the deflater against zlib both ways, the link's
// round trip, its refusals in words, and its size for the scripts, a whole
// player's game and a demo of a continued game.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <zlib.h>

#include "game/keptgame.h"
#include "port/deflate.h"
#include "port/share.h"
#include "testproc.h"
#include "testutil.h"

namespace {

std::string ZlibInflate(const std::string &in)
{
    z_stream z = {};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof(buf);
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof(buf) - z.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the last block";
    inflateEnd(&z);
    return out;
}

std::string ZlibDeflate(const std::string &in, int level, int strategy)
{
    z_stream z = {};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Bytes of every kind a deflater meets: none, one, runs longer than a
// match, the window's whole reach, text, noise, and a kept game.
std::vector<std::pair<std::string, std::string>> Samples()
{
    std::mt19937 rng(7);
    std::string noise(100000, '\0');
    for (char &c : noise)
        c = static_cast<char>(rng());
    std::string far;
    for (int i = 0; i < 70000; i++)
        far += static_cast<char>(i % 251 ^ (i / 40000));
    std::string words;
    for (int i = 0; i < 3000; i++)
        words += std::to_string(rng() % 40) + (rng() % 3 ? " UP\n" : " A B\n");
    return {{"empty", ""},
            {"one byte", "x"},
            {"a run", std::string(100000, 'a')},
            {"a run of 259", std::string(259, 'z') + "q"},
            {"far matches", far},
            {"text", words},
            {"noise", noise},
            {"combat script", ReadFile(std::string(WIREKEEP_TEST_DIR) + "/replays/combat.txt")}};
}

TEST(Deflate, ZlibReadsItAndItReadsZlib)
{
    for (const auto &[name, bytes] : Samples()) {
        SCOPED_TRACE(name);
        const std::string mine = Deflate(bytes);
        EXPECT_EQ(ZlibInflate(mine), bytes);
        std::string back;
        EXPECT_EQ(Inflate(mine, bytes.size(), back), INFLATE_OK);
        EXPECT_EQ(back, bytes);
        // As small as zlib's best, give or take a little.
        const std::string best = ZlibDeflate(bytes, 9, Z_DEFAULT_STRATEGY);
        EXPECT_LE(mine.size(), best.size() + best.size() / 50 + 8);
        // Stored, fixed and own codes, as other deflaters write them.
        for (auto [level, strategy] : {std::pair{0, Z_DEFAULT_STRATEGY},
                                       {1, Z_DEFAULT_STRATEGY},
                                       {6, Z_FIXED},
                                       {9, Z_RLE},
                                       {9, Z_DEFAULT_STRATEGY}}) {
            SCOPED_TRACE("zlib level " + std::to_string(level));
            EXPECT_EQ(Inflate(ZlibDeflate(bytes, level, strategy), bytes.size(), back), INFLATE_OK);
            EXPECT_EQ(back, bytes);
        }
    }
}

TEST(Deflate, ACutOrDamagedStreamIsNamedAndTooMuchIsRefused)
{
    const std::string text = ReadFile(std::string(WIREKEEP_TEST_DIR) + "/replays/menu-tour.txt");
    const std::string d = Deflate(text);
    std::string out;
    for (size_t n = 0; n < d.size(); n++)
        EXPECT_EQ(Inflate(d.substr(0, n), 1 << 20, out), INFLATE_CUT) << n;
    EXPECT_EQ(Inflate(d, text.size() - 1, out), INFLATE_TOOBIG);
    // Block type 3 does not exist.
    EXPECT_EQ(Inflate(std::string(1, '\x07'), 100, out), INFLATE_DAMAGED);
    // A fixed block whose first code is a match: a distance before the first byte.
    EXPECT_EQ(Inflate(std::string("\x03\x02"), 100, out), INFLATE_DAMAGED);
    // Bit flips anywhere never pass unnoticed or read out of bounds; the
    // link's own CRC catches the ones that still inflate.
    for (size_t i = 0; i < d.size(); i++) {
        std::string bad = d;
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        Inflate(bad, 1 << 20, out);
    }
}

Script Parsed(const std::string &text)
{
    Script s;
    std::string why;
    EXPECT_TRUE(ParseScript(text, s, why)) << why;
    return s;
}

void ExpectSameGame(const Script &a, const Script &b)
{
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (size_t i = 0; i < a.steps.size(); i++) {
        EXPECT_EQ(a.steps[i].polls, b.steps[i].polls) << "line " << i;
        EXPECT_EQ(a.steps[i].buttons, b.steps[i].buttons) << "line " << i;
    }
    for (const I_OptionField &f : i_optionfields)
        EXPECT_EQ(a.options.*(f.field), b.options.*(f.field)) << f.name;
    EXPECT_EQ(a.fromkeptgame, b.fromkeptgame);
    EXPECT_EQ(a.keptgamecrc, b.keptgamecrc);
}

const char *const SCRIPTS[] = {"buy-shot",         "camera-modes", "combat",
                               "cursor-walk",      "long-game",    "menu-tour",
                               "scan-by-the-base", "title-quit",   "title-new-game"};

TEST(ShareLink, EveryReplayScriptComesBackWholeInUnder2KB)
{
    for (const char *name : SCRIPTS) {
        SCOPED_TRACE(name);
        const std::string path = std::string(WIREKEEP_TEST_DIR) + "/replays/" + name + ".txt";
        std::string link;
        ASSERT_EQ(ShareDemo(path, "", "https://example.org/wk/wirekeep.html#old", link), "");
        printf("%-17s %5zu bytes as text, a link of %4zu bytes\n", name, ReadFile(path).size(),
               link.size());
        EXPECT_LT(link.size(), 2048u);
        EXPECT_EQ(link.rfind("https://example.org/wk/wirekeep.html#wk1.", 0), 0u) << link;
        Script back;
        std::string kept;
        ASSERT_EQ(ReadLink(link, back, kept), "");
        EXPECT_EQ(kept, "");
        ExpectSameGame(back, Parsed(ReadFile(path)));
        // The same bytes every time: the link is the game's name.
        std::string again;
        ShareText(ReadFile(path), "", "https://example.org/wk/wirekeep.html", again);
        EXPECT_EQ(again, link);
    }
}

// A player's game of 90,000 frames, busier than the bot's: a press or a let
// go every 8 frames on average, the directions held longest, the buttons
// tapped, some presses two at once, and the volume now and then.
std::string PlayersGame(unsigned seed)
{
    std::mt19937 rng(seed);
    const char *dirs[] = {"UP", "DOWN", "LEFT", "RIGHT", "UPLEFT", "UPRIGHT", "DOWNLEFT"};
    const char *taps[] = {"A", "B", "X", "Y", "L", "R", "START", "VOLUP", "VOLDOWN"};
    std::string text = "#! speed 2 sound 1 music 1 blend 1 volume 100\n";
    for (int frames = 0; frames < 90000;) {
        int gap = 1 + static_cast<int>(rng() % 10), hold;
        std::string what;
        const unsigned kind = rng() % 10;
        if (kind < 6) {
            what = dirs[rng() % 7];
            hold = 1 + static_cast<int>(rng() % 20);
        } else if (kind < 9) {
            what = taps[rng() % 9];
            hold = 1 + static_cast<int>(rng() % 4);
        } else {
            what = std::string(dirs[rng() % 7]) + " A";
            hold = 1 + static_cast<int>(rng() % 12);
        }
        text += std::to_string(gap) + "\n" + std::to_string(hold) + " " + what + "\n";
        frames += gap + hold;
    }
    return text;
}

TEST(ShareLink, AWholePlayersGameIsUnder32KB)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::string text = PlayersGame(seed);
        std::string link;
        ASSERT_EQ(ShareText(text, "", DEFAULTSHAREBASE, link), "");
        const Script game = Parsed(text);
        printf("a player's game of 90,000 frames: %zu lines, %zu bytes as text, a link of %zu "
               "bytes\n",
               game.steps.size(), text.size(), link.size());
        EXPECT_LT(link.size(), 32768u);
        Script back;
        std::string kept;
        ASSERT_EQ(ReadLink(link, back, kept), "");
        ExpectSameGame(back, game);
    }
}

TEST(ShareLink, ADemoOfAResumedGameCarriesItsKeptGameInUnder24KB)
{
    // The long game at wave 28, with its map built up: a demo goes on from it.
    const std::string snap = TempPath("share-continued.wks");
    ASSERT_EQ(RunReplay("--frames 30000 --script " + std::string(WIREKEEP_TEST_DIR) +
                        "/replays/long-game.txt --keep 30000:" + snap),
              0);
    const std::string kept = ReadFile(snap);
    ASSERT_EQ(kept.size(), KEPTGAMEBYTES);
    const std::string demo = TempPath("share-continued.txt");
    WriteFile(demo, ScriptKeptGameLine(KeptGameChecksum(kept)) + ScriptFramesBefore(30000) +
                        "40 UP\n2 A\n300\n");
    WriteFile(demo + ".wks", kept);
    std::string link, other;
    ASSERT_EQ(ShareDemo(demo, "", DEFAULTSHAREBASE, link), "");
    // --continue names the kept game instead of DEMO.wks.
    ASSERT_EQ(ShareDemo(demo, snap, DEFAULTSHAREBASE, other), "");
    EXPECT_EQ(other, link);
    printf("a demo of a continued game: a kept game of %zu bytes, a link of %zu bytes\n",
           kept.size(), link.size());
    EXPECT_LT(link.size(), 24576u);
    Script back;
    std::string got;
    ASSERT_EQ(ReadLink(link, back, got), "");
    EXPECT_EQ(got, kept);
    ExpectSameGame(back, Parsed(ReadFile(demo)));

    // Without its kept game, or with another game's, there is no link.
    std::string wrong = kept;
    wrong[100] ^= 1;
    WriteFile(demo + ".wks", wrong);
    EXPECT_NE(ShareDemo(demo, "", DEFAULTSHAREBASE, link).find("is not the kept game"),
              std::string::npos);
    std::remove((demo + ".wks").c_str());
    EXPECT_NE(ShareDemo(demo, "", DEFAULTSHAREBASE, link).find("goes on from a kept game"),
              std::string::npos);
    EXPECT_NE(ShareText(ReadFile(demo), "", DEFAULTSHAREBASE, link).find("not given"),
              std::string::npos);
}

TEST(ShareLink, DamagedCutAndForeignLinksAreNamed)
{
    std::string link;
    ASSERT_EQ(ShareDemo(std::string(WIREKEEP_TEST_DIR) + "/replays/combat.txt", "",
                        DEFAULTSHAREBASE, link),
              "");
    const size_t data = link.find("#wk1.") + 5;
    struct Case {
        std::string what, link, words;
    };
    std::vector<Case> cases = {
        {"no fragment", "http://127.0.0.1:8000/wirekeep.html", "does not hold a Wirekeep game"},
        {"another page's fragment", "https://example.org/page#top",
         "does not hold a Wirekeep game"},
        {"no form number", "http://x/#wk.abc", "does not hold a Wirekeep game"},
        {"a later form", "http://x/#wk2.abc", "later form (2)"},
        {"nothing after the form", "http://x/#wk1.", "cut short"},
        {"a letter base64url has not", link.substr(0, data + 10) + "!" + link.substr(data + 11),
         "damaged"},
        {"a letter added", link.substr(0, data) + "x" + link.substr(data), "damaged"},
    };
    // Cut at every length short of the whole.
    for (size_t n = data; n + 1 < link.size(); n += 7)
        cases.push_back({"cut to " + std::to_string(n), link.substr(0, n), "cut short"});
    // Every letter changed (but the last, whose low bits may be padding).
    for (size_t i = data; i + 1 < link.size(); i++) {
        std::string bad = link;
        bad[i] = bad[i] == 'A' ? 'B' : 'A';
        cases.push_back({"letter " + std::to_string(i) + " changed", bad, "damaged"});
    }
    for (const Case &c : cases) {
        Script s;
        std::string kept;
        const std::string why = ReadLink(c.link, s, kept);
        EXPECT_NE(why.find(c.words), std::string::npos) << c.what << ": " << why;
    }
    // Spaces and line breaks a mail program put in are passed over.
    Script s;
    std::string kept;
    EXPECT_EQ(ReadLink(link.substr(0, data + 20) + "\n " + link.substr(data + 20), s, kept), "");
}

// The game's --playback takes the link as it takes the demo's file and its
// kept game: the same game, to the same last frame. Nothing of the player's
// is read or written.
TEST(ShareLink, TheGamePlaysALinkAsItsDemoAndKeptGame)
{
    const std::string dir = CaseDir("share-playback");
    std::filesystem::create_directories(dir + "/state");
    std::filesystem::create_directories(dir + "/config");
    ASSERT_EQ(RunReplay("--frames 900 --script " + std::string(WIREKEEP_TEST_DIR) +
                        "/replays/combat.txt --keep 900:" + dir + "/demo.txt.wks"),
              0);
    const std::string kept = ReadFile(dir + "/demo.txt.wks");
    WriteFile(dir + "/demo.txt", ScriptKeptGameLine(KeptGameChecksum(kept)) +
                                     ScriptFramesBefore(900) + "12 RIGHT\n3 A\n20\n");
    const std::string env = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WIREKEEP_DEBUG=1 "
                            "XDG_CONFIG_HOME=" +
                            dir + "/config XDG_STATE_HOME=" + dir + "/state timeout -s KILL 60 ";
    Ran share = Shell(dir, std::string(WIREKEEP_GAME) + " --share demo.txt");
    ASSERT_EQ(share.status, 0) << share.err;
    const std::string link = share.out.substr(0, share.out.find('\n'));
    EXPECT_EQ(share.out, link + "\n") << "the link alone on standard output";
    EXPECT_NE(share.err.find("a link of " + std::to_string(link.size()) + " bytes"),
              std::string::npos)
        << share.err;
    Ran fromfile = Shell(dir, env + WIREKEEP_GAME + " --playback demo.txt --continue demo.txt.wks");
    Ran fromlink = Shell(dir, env + WIREKEEP_GAME + " --playback '" + link + "'");
    ASSERT_EQ(fromfile.status, 0) << fromfile.err;
    ASSERT_EQ(fromlink.status, 0) << fromlink.err;
    auto ended = [](const std::string &err) { return err.substr(err.find("ended after")); };
    EXPECT_NE(ended(fromfile.err).find("ended after 935 frames"), std::string::npos)
        << fromfile.err;
    EXPECT_EQ(ended(fromlink.err), ended(fromfile.err));
    EXPECT_EQ(Listing(dir + "/state"), std::vector<std::string>());
    EXPECT_EQ(Listing(dir + "/config"), std::vector<std::string>());

    // A link cut short stops the game at once, in words.
    Ran cut = Shell(dir, env + WIREKEEP_GAME + " --playback '" + link.substr(0, 60) + "'");
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.err.find("wirekeep: --playback: this link is cut short"), std::string::npos)
        << cut.err;
    Ran twice =
        Shell(dir, env + WIREKEEP_GAME + " --playback '" + link + "' --continue demo.txt.wks");
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("the link holds the game it goes on from"), std::string::npos)
        << twice.err;
}

TEST(ShareLink, IsLinkTellsLinksFromFileNames)
{
    for (const char *l : {"http://127.0.0.1:8000/wirekeep.html#wk1.abc", "https://a.b/#x",
                          "file:///tmp/w.html#wk1.a", "wirekeep.html#wk1.a"})
        EXPECT_TRUE(IsLink(l)) << l;
    for (const char *f : {"demo.txt", "/tmp/demo #1.txt", "tests/replays/combat.txt"})
        EXPECT_FALSE(IsLink(f)) << f;
}

} // namespace
