// The kept game of the whole game, written and read field by field.
//
// What is in it: every global that a frame leaves for the next one. What is
// not, and why:
//  - tables made at start-up and never written again (f_sin, f_cos, the
//    shade tables, the font and its masks): every process makes the same;
//  - scratch that every use writes before it reads (mmatrix, the text
//    buffer, the terrain's per-frame terms, the marker's corners, the path
//    search's counters, the minimap's row);
//  - the terrain's kept corners, good for one frame only: their stamps are
//    started again as a fresh process has them (ForgetKeptCorners);
//  - the line pool's search start, counted again from the pool;
//  - the frame loop's own switch (GameLoopEnabled) and what belongs to the
//    machine: the joystick, the mixer's chunks and tracks (the track the
//    game asked for is in, and is started again), the audio settings.

#include "game/keptgame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/turretfire.h"
#include "enemies/waves.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/options.h"
#include "raster/screen.h"
#include "title/title.h"
#include "world/level.h"
#include "world/terrain.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

namespace {

const char MAGIC[8] = {'W', 'K', 'S', 'N', 'A', 'P', 'S', 'H'};
constexpr size_t HEADERBYTES = 16; // magic, version, size
constexpr size_t FRAMEOFFSET = HEADERBYTES;

//
// The CRC eight bytes at a time ("slicing by eight"): table k gives the CRC
// of a byte followed by k zero bytes, so eight lookups take eight bytes. A
// kept game is written at every wave's start, inside a frame.
//
// The tables are made at the first use, not compiled in: 8 KB less for a
// web page to fetch before its first frame.
typedef std::array<std::array<uint32_t, 256>, 8> CRCTables;
CRCTables MakeCRCTables()
{
    CRCTables t;
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (int k = 1; k < 8; k++)
        for (uint32_t n = 0; n < 256; n++)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

//
// Every field comes with its name and the values the game ever leaves in it
// (Range), so that the list of fields is also the table of what a reader
// checks: a new field cannot be added without saying what it may hold. ANY
// is for a field in which every value of its width is one a later frame
// can take.
//
struct Range {
    const char *name;
    int64_t lo, hi;
};
#define FIELD(v, lo, hi)                                                                           \
    v, Range                                                                                       \
    {                                                                                              \
#v, (lo), (hi)                                                                             \
    }
#define ANY(v)                                                                                     \
    v, Range                                                                                       \
    {                                                                                              \
#v, INT64_MIN, INT64_MAX                                                                   \
    }

// Writes each field little-endian at its own width, into room made for all.
struct Put {
    uint8_t *p;

    void Record(const char *, int, bool) {}
    void Raw32(uint32_t v)
    {
        for (int s = 0; s < 32; s += 8)
            *p++ = (uint8_t)(v >> s);
    }
    void U8(uint8_t v, const Range &) { *p++ = v; }
    void I8(int8_t v, const Range &) { *p++ = (uint8_t)v; }
    void U16(uint16_t v, const Range &)
    {
        *p++ = (uint8_t)v;
        *p++ = (uint8_t)(v >> 8);
    }
    void U32(uint32_t v, const Range &) { Raw32(v); }
    void I32(int32_t v, const Range &) { Raw32((uint32_t)v); }
    template <typename T, size_t N> void Bytes(T (&v)[N], const Range &)
    {
        static_assert(sizeof(T) == 1);
        memcpy(p, v, N);
        p += N;
    }
    template <size_t N> void I32s(int32_t (&v)[N], const Range &)
    {
        for (int32_t x : v)
            Raw32((uint32_t)x);
    }
    template <size_t N> void U32s(uint32_t (&v)[N], const Range &)
    {
        for (uint32_t x : v)
            Raw32(x);
    }
};

// Takes each field back in the same order; the caller has checked the size.
struct Get {
    const uint8_t *p;

    void Record(const char *, int, bool) {}
    void U8(uint8_t &v, const Range &) { v = *p++; }
    void I8(int8_t &v, const Range &) { v = (int8_t)*p++; }
    void U16(uint16_t &v, const Range &)
    {
        v = (uint16_t)(p[0] | p[1] << 8);
        p += 2;
    }
    void U32(uint32_t &v, const Range &)
    {
        v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        p += 4;
    }
    void I32(int32_t &v, const Range &r)
    {
        uint32_t u;
        U32(u, r);
        v = (int32_t)u;
    }
    template <typename T, size_t N> void Bytes(T (&v)[N], const Range &)
    {
        static_assert(sizeof(T) == 1);
        memcpy(v, p, N);
        p += N;
    }
    template <size_t N> void I32s(int32_t (&v)[N], const Range &r)
    {
        for (int32_t &x : v)
            I32(x, r);
    }
    template <size_t N> void U32s(uint32_t (&v)[N], const Range &r)
    {
        for (uint32_t &x : v)
            U32(x, r);
    }
};

// Counts the bytes the fields take.
struct Measure {
    size_t n = 0;
    void Record(const char *, int, bool) {}
    void U8(uint8_t, const Range &) { n += 1; }
    void I8(int8_t, const Range &) { n += 1; }
    void U16(uint16_t, const Range &) { n += 2; }
    void U32(uint32_t, const Range &) { n += 4; }
    void I32(int32_t, const Range &) { n += 4; }
    template <typename T, size_t N> void Bytes(T (&)[N], const Range &) { n += N; }
    template <size_t N> void I32s(int32_t (&)[N], const Range &) { n += 4 * N; }
    template <size_t N> void U32s(uint32_t (&)[N], const Range &) { n += 4 * N; }
};

//
// The name of a field as a reader reports it: the global's own, or in a
// record (a mob, a line effect) the record's with its index and the member,
// "mob[5].x"; an element of a table with its index, "map[100]".
//
struct Naming {
    const char *record = nullptr;
    int index = -1;
    bool live = true;

    void Record(const char *name, int i, bool isLive)
    {
        record = name;
        index = i;
        live = isLive;
    }
    std::string Name(const Range &r, long element) const
    {
        std::string n = r.name;
        if (record != nullptr) {
            const size_t dot = n.rfind('.');
            n = std::string(record) + (index >= 0 ? "[" + std::to_string(index) + "]" : "") + "." +
                (dot == std::string::npos ? n : n.substr(dot + 1));
        }
        if (element >= 0)
            n += "[" + std::to_string(element) + "]";
        return n;
    }
};

// Looks at every field read against its range; why names the first outside.
struct Check : Naming {
    std::string why;

    void One(int64_t v, const Range &r, long element = -1)
    {
        if (!why.empty() || !live || (v >= r.lo && v <= r.hi))
            return;
        why = Name(r, element) + " out of range: " + std::to_string(v) + ", not " +
              std::to_string(r.lo) + " to " + std::to_string(r.hi);
    }
    void U8(uint8_t v, const Range &r) { One(v, r); }
    void I8(int8_t v, const Range &r) { One(v, r); }
    void U16(uint16_t v, const Range &r) { One(v, r); }
    void U32(uint32_t v, const Range &r) { One(v, r); }
    void I32(int32_t v, const Range &r) { One(v, r); }
    template <typename T, size_t N> void Bytes(T (&v)[N], const Range &r)
    {
        if (r.lo == INT64_MIN && r.hi == INT64_MAX)
            return;
        for (size_t i = 0; i < N; i++)
            One(v[i], r, (long)i);
    }
    template <typename T, size_t N> void Table(T (&v)[N], const Range &r)
    {
        for (size_t i = 0; i < N; i++)
            One(v[i], r, (long)i);
    }
    template <size_t N> void I32s(int32_t (&v)[N], const Range &r) { Table(v, r); }
    template <size_t N> void U32s(uint32_t (&v)[N], const Range &r) { Table(v, r); }
};

// Lists the fields with where each lies in a kept game, for the tests and the
// fuzzer of field values.
struct Layout : Naming {
    std::vector<KeptGameField> fields;
    size_t at;

    void Add(const Range &r, unsigned width, size_t n, bool sign)
    {
        const int bits = 8 * (int)width;
        const int64_t lo = sign ? -((int64_t)1 << (bits - 1)) : 0;
        const int64_t hi = sign ? ((int64_t)1 << (bits - 1)) - 1 : ((int64_t)1 << bits) - 1;
        fields.push_back(
            {Name(r, -1), at, width, n, sign, std::max(r.lo, lo), std::min(r.hi, hi), live});
        at += width * n;
    }
    void U8(uint8_t, const Range &r) { Add(r, 1, 1, false); }
    void I8(int8_t, const Range &r) { Add(r, 1, 1, true); }
    void U16(uint16_t, const Range &r) { Add(r, 2, 1, false); }
    void U32(uint32_t, const Range &r) { Add(r, 4, 1, false); }
    void I32(int32_t, const Range &r) { Add(r, 4, 1, true); }
    template <typename T, size_t N> void Bytes(T (&)[N], const Range &r)
    {
        Add(r, 1, N, std::is_signed_v<T>);
    }
    template <size_t N> void I32s(int32_t (&)[N], const Range &r) { Add(r, 4, N, true); }
    template <size_t N> void U32s(uint32_t (&)[N], const Range &r) { Add(r, 4, N, false); }
};

// Counters and positions stay far inside 32 bits. Whatever is drawn goes
// through the pipeline's products, which take positions of up to 2^24 (the
// map is 2^22 wide): a line may drift for its whole life at its speed and
// stay below that.
constexpr int32_t BIG = 1 << 28, FAR = 1 << 23, FAST = 1 << 18, LONGLIFE = 64;
constexpr int32_t MAPEDGE = MAPW * FRACUNIT - 1;

// The most mobs a wave sends, and the longest pause between two of them.
int32_t MostOfWave(int32_t wave_t::*what)
{
    int32_t most = 0;
    for (const wave_t &w : iwavedata)
        most = std::max(most, w.*what);
    return most;
}

// A line effect is looked at only while it lives; the pool's free slots keep
// whatever their last effect left.
template <typename A> void LineRecord(A &a, vline_t &l)
{
    a.I32(FIELD(l.life, 1, LONGLIFE));
    a.I32(FIELD(l.color, 0, 255));
    a.I32(FIELD(l.x1, -FAR, FAR));
    a.I32(FIELD(l.y1, -FAR, FAR));
    a.I32(FIELD(l.z1, -FAR, FAR));
    a.I32(FIELD(l.x2, -FAR, FAR));
    a.I32(FIELD(l.y2, -FAR, FAR));
    a.I32(FIELD(l.z2, -FAR, FAR));
    a.I32(FIELD(l.vx1, -FAST, FAST));
    a.I32(FIELD(l.vy1, -FAST, FAST));
    a.I32(FIELD(l.vz1, -FAST, FAST));
    a.I32(FIELD(l.vx2, -FAST, FAST));
    a.I32(FIELD(l.vy2, -FAST, FAST));
    a.I32(FIELD(l.vz2, -FAST, FAST));
    a.I32s(ANY(l.spare));
}

// A mob likewise only while it lives. Its model is looked up only when it
// is one of the three (MobModel), and its hit flag is only tested.
template <typename A> void MobRecord(A &a, mob_t &m)
{
    a.I32(FIELD(m.hp, 1, BIG));
    a.I32(FIELD(m.color, 0, 255));
    a.I32(ANY(m.model));
    a.I32(FIELD(m.speed, -FAST, FAST));
    a.I32(FIELD(m.x, 0, MAPEDGE));
    a.I32(FIELD(m.y, 0, MAPEDGE));
    a.I32(FIELD(m.alt, -FAR, FAR));
    a.I32(FIELD(m.angle, -BIG, BIG));
    a.I32(ANY(m.spare8));
    a.I32(ANY(m.spare9));
    a.I32(ANY(m.hit));
    a.I32s(ANY(m.spare));
}

//
// Fields: the one list of what a kept game holds, in its order, walked by the
// writer, the reader, the measure and the check alike, each field with the
// values a later frame can take in it. The frame counter comes first
// (KeptGameFrame reads it alone). A new field, or a changed width, is a new
// KEPTGAMEVERSION.
//
template <typename A> void Fields(A &a)
{
    // The frame loop.
    a.U32(ANY(count));
    a.I32(FIELD(GameMode, MODE_TITLE, MODE_END));
    a.I32(FIELD(NextGameMode, MODE_TITLE, MODE_END));
    a.I32(FIELD(gamespeed, 0, 3));
    // The controller as the last poll left it.
    a.Bytes(FIELD(button, 0, 1));
    a.Bytes(FIELD(vbutton, 0, 2));
    a.U8(FIELD(buttonpressed, 0, 2));
    a.I8(FIELD(dpad, DIR_NONE, DIR_UPLEFT));
    a.I8(FIELD(olddpad, DIR_NONE, DIR_UPLEFT));
    a.I8(FIELD(dpadi, 0, 2));
    a.U8(ANY(volumepower)); // added to the volume and clamped
    a.U8(ANY(volumedelay));
    a.U16(FIELD(rnd_seed, 0, 1023)); // the place in table_rnd
    // Sound, as the game knows it. The track and its name: Sane.
    a.U8(FIELD(volume, 0, 127));
    a.U8(FIELD(soundon, 0, 1));
    a.U8(FIELD(musicon, 0, 1));
    a.Bytes(ANY(spath));
    a.U8(ANY(musictrack));
    a.U8(FIELD(musicpaused, 0, 1));
    // The picture the next frame fades, and its colours.
    a.U8(FIELD(screenblend, 0, 1));
    a.Bytes(ANY(scrbuf));
    a.Bytes(ANY(palette));
    // The level and its counters. Heights are only multiplied by a step;
    // a region's wave is only compared with the wave.
    a.Bytes(FIELD(map, 0, CELL_PLANT));
    a.Bytes(ANY(mapz));
    a.Bytes(ANY(mapunlock));
    a.U8(FIELD(wave, 0, LAST_WAVE));
    a.I32(FIELD(funds, -BIG, BIG));
    a.U8(FIELD(lives, 0, 20));
    a.U16(FIELD(wavedelay, 0, 400));
    a.I32(FIELD(cursorx, 0, MAPEDGE));
    a.I32(FIELD(cursory, 0, MAPEDGE));
    // The title menu, the cursor and its modes.
    a.U8(FIELD(mmitem, 0, 1));
    a.U8(FIELD(cx, 0, MAPW - 1));
    a.U8(FIELD(cy, 0, MAPW - 1));
    a.U8(FIELD(cursormode, 0, CM_COUNT - 1));
    a.U8(FIELD(lastcursormode, 0, CM_COUNT - 1));
    a.I32(FIELD(cursormodecount, 0, INT32_MAX));
    a.U8(FIELD(cursorvisual, MARK_NONE, MARK_SELL));
    a.U8(FIELD(dpadpower, 0, 15));
    a.U8(FIELD(towermenu, 0, 5));
    a.I32(FIELD(cost, -BIG, BIG));
    // The pipeline: matrices, camera and every vertex slot, stale ones too,
    // since a later frame may draw from a slot it did not fill. The matrices
    // are built again at every frame's start (zlclearscene); a slot's screen
    // position is drawn at 16 bits, its depth and flag only compared. The
    // eye's distance never changes in a game.
    a.I32s(ANY(matrix));
    a.I32s(ANY(matrix2));
    a.I32s(ANY(matrixstack));
    a.I32s(FIELD(camera, -FAR, FAR));
    a.I32s(FIELD(tcamera, -FAR, FAR));
    a.I32(FIELD(dist, 95500, 95500));
    a.I32s(ANY(vbufferx));
    a.I32s(ANY(vbuffery));
    a.I32s(ANY(vbufferz));
    a.I32s(ANY(vvis));
    a.I32(FIELD(zlvertex, 0, 1023));
    // Mobs, waves, the path field, turrets and line effects. A turret's last
    // shot is only subtracted from the frame count, unsigned.
    for (int i = 0; i < MAXMOBS; i++) {
        a.Record("mob", i, mob[i].hp > 0);
        MobRecord(a, mob[i]);
    }
    a.Record(nullptr, -1, true);
    a.U16(FIELD(wavemobleft, 0, MostOfWave(&wave_t::mobs)));
    a.U16(FIELD(mobdelay, 0, MostOfWave(&wave_t::delay)));
    a.I32(FIELD(spawnx, 0, MAPEDGE));
    a.I32(FIELD(spawny, 0, MAPEDGE));
    a.I32s(FIELD(aimap, 0, AIM_BLOCKED));
    a.I32s(FIELD(dirmap, WALK_UP, WALK_LEFT));
    a.U32s(ANY(turret0));
    for (int i = 0; i < MAXLINES; i++) {
        a.Record("vline", i, vline[i].life > 0);
        LineRecord(a, vline[i]);
    }
    // The template is written whole before every use (SetNewLine).
    a.Record("newvline", -1, false);
    LineRecord(a, newvline);
    a.Record(nullptr, -1, true);
    // The HUD's panels (each corner on the screen: Sane) and the options menu.
    a.I32s(FIELD(dr, 0, SCREENWIDTH));
    a.I32s(FIELD(dr1, 0, SCREENWIDTH));
    a.U8(FIELD(menuitem, 0, 7));
}

#undef FIELD
#undef ANY

size_t PayloadBytes()
{
    Measure m;
    Fields(m);
    return m.n;
}

uint32_t Read32(const std::string &b, size_t at)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(b.data()) + at;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

//
// Sane: every field within the range Fields() gives it, then what one range
// cannot say: the music track is one of the game's or none, its file name
// ends inside its buffer, and the panels' rows stay on the screen's height.
// Empty when all hold, else the first field that does not, by name.
//
std::string Sane()
{
    Check check;
    Fields(check);
    if (!check.why.empty())
        return check.why;
    if (musictrack > MUS_GAME2 && musictrack != NOMUSIC)
        return "musictrack out of range: " + std::to_string(musictrack) + ", not 0 to " +
               std::to_string(MUS_GAME2) + " or " + std::to_string(NOMUSIC);
    if (memchr(spath, 0, sizeof(spath)) == nullptr)
        return "spath (the music file name) not terminated";
    for (int i = 1; i < 4; i += 2)
        if (dr[i] > SCREENHEIGHT || dr1[i] > SCREENHEIGHT)
            return std::string(dr[i] > SCREENHEIGHT ? "dr[" : "dr1[") + std::to_string(i) +
                   "] off the screen: more than " + std::to_string(SCREENHEIGHT);
    return "";
}

} // namespace

const uint32_t KEPTGAMEBYTES = (uint32_t)(HEADERBYTES + PayloadBytes() + 4);

uint32_t KeptGameCRC(const std::string &bytes, size_t n)
{
    if (n > bytes.size())
        n = bytes.size();
    static const CRCTables crctable = MakeCRCTables();
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
    uint32_t c = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint32_t lo = c ^ ((uint32_t)p[i] | (uint32_t)p[i + 1] << 8 |
                                 (uint32_t)p[i + 2] << 16 | (uint32_t)p[i + 3] << 24);
        c = crctable[7][lo & 0xFF] ^ crctable[6][(lo >> 8) & 0xFF] ^
            crctable[5][(lo >> 16) & 0xFF] ^ crctable[4][lo >> 24] ^ crctable[3][p[i + 4]] ^
            crctable[2][p[i + 5]] ^ crctable[1][p[i + 6]] ^ crctable[0][p[i + 7]];
    }
    for (; i < n; i++)
        c = crctable[0][(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The kept game's bytes; sealed with the checksum when asked.
static std::string Serialise(bool seal)
{
    std::string out(KEPTGAMEBYTES, '\0');
    uint8_t *start = reinterpret_cast<uint8_t *>(out.data());
    memcpy(start, MAGIC, sizeof(MAGIC));
    Put put{start + sizeof(MAGIC)};
    put.Raw32(KEPTGAMEVERSION);
    put.Raw32(KEPTGAMEBYTES);
    Fields(put);
    put.Raw32(seal ? KeptGameCRC(out, out.size() - 4) : 0);
    return out;
}

std::vector<KeptGameField> KeptGameFields()
{
    Layout layout;
    layout.at = HEADERBYTES;
    Fields(layout);
    return layout.fields;
}

std::string WriteKeptGame()
{
    return Serialise(true);
}

bool KeptGameFrame(const std::string &bytes, uint32_t &frame)
{
    if (bytes.size() < FRAMEOFFSET + 4)
        return false;
    frame = Read32(bytes, FRAMEOFFSET);
    return true;
}

bool ReadKeptGame(const std::string &bytes, std::string &why)
{
    const size_t n = bytes.size();
    if (n == 0) {
        why = "empty";
        return false;
    }
    if (n < sizeof(MAGIC) || memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
        why = "not a Wirekeep kept game";
        return false;
    }
    if (n < HEADERBYTES) {
        why = "cut short in its header";
        return false;
    }
    const uint32_t version = Read32(bytes, 8), size = Read32(bytes, 12);
    if (version != KEPTGAMEVERSION) {
        why = "format version " + std::to_string(version) + ", this game reads version " +
              std::to_string(KEPTGAMEVERSION);
        return false;
    }
    if (size != KEPTGAMEBYTES) {
        why = "says it holds " + std::to_string(size) + " bytes, version " +
              std::to_string(KEPTGAMEVERSION) + " holds " + std::to_string(KEPTGAMEBYTES);
        return false;
    }
    if (n != size) {
        why = (n < size ? "cut short: " : "too long: ") + std::to_string(n) + " bytes of " +
              std::to_string(size);
        return false;
    }
    if (Read32(bytes, n - 4) != KeptGameCRC(bytes, n - 4)) {
        why = "checksum does not match: the file is damaged";
        return false;
    }

    // Read over the game, and put it back if a value is out of range.
    const std::string before = Serialise(false);
    Get get{reinterpret_cast<const uint8_t *>(bytes.data()) + HEADERBYTES};
    Fields(get);
    why = Sane();
    if (!why.empty()) {
        Get back{reinterpret_cast<const uint8_t *>(before.data()) + HEADERBYTES};
        Fields(back);
        return false;
    }
    RecountFreeLines();
    ForgetKeptCorners();
    return true;
}

uint32_t KeptGameChecksum(const std::string &kept)
{
    return KeptGameCRC(kept, kept.size() < 4 ? 0 : kept.size() - 4);
}
