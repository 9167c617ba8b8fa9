// The snapshot of the whole game, written and read field by field.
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

#include "game/snapshot.h"

#include <array>
#include <cstring>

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
// snapshot is written at every wave's start, inside a frame.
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

// Writes each field little-endian at its own width, into room made for all.
struct Put {
    uint8_t *p;

    void U8(uint8_t v) { *p++ = v; }
    void I8(int8_t v) { U8((uint8_t)v); }
    void U16(uint16_t v)
    {
        U8((uint8_t)v);
        U8((uint8_t)(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int s = 0; s < 32; s += 8)
            U8((uint8_t)(v >> s));
    }
    void I32(int32_t v) { U32((uint32_t)v); }
    template <typename T> void Bytes(T *v, size_t n)
    {
        static_assert(sizeof(T) == 1);
        memcpy(p, v, n);
        p += n;
    }
    void I32s(int32_t *v, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            I32(v[i]);
    }
    void U32s(uint32_t *v, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            U32(v[i]);
    }
};

// Takes each field back in the same order; the caller has checked the size.
struct Get {
    const uint8_t *p;

    void U8(uint8_t &v) { v = *p++; }
    void I8(int8_t &v) { v = (int8_t)*p++; }
    void U16(uint16_t &v)
    {
        v = (uint16_t)(p[0] | p[1] << 8);
        p += 2;
    }
    void U32(uint32_t &v)
    {
        v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        p += 4;
    }
    void I32(int32_t &v)
    {
        uint32_t u;
        U32(u);
        v = (int32_t)u;
    }
    template <typename T> void Bytes(T *v, size_t n)
    {
        static_assert(sizeof(T) == 1);
        memcpy(v, p, n);
        p += n;
    }
    void I32s(int32_t *v, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            I32(v[i]);
    }
    void U32s(uint32_t *v, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            U32(v[i]);
    }
};

// Counts the bytes the fields take.
struct Measure {
    size_t n = 0;
    void U8(uint8_t) { n += 1; }
    void I8(int8_t) { n += 1; }
    void U16(uint16_t) { n += 2; }
    void U32(uint32_t) { n += 4; }
    void I32(int32_t) { n += 4; }
    template <typename T> void Bytes(T *, size_t k) { n += k; }
    void I32s(int32_t *, size_t k) { n += 4 * k; }
    void U32s(uint32_t *, size_t k) { n += 4 * k; }
};

#define TABLE(f, v) f(v, sizeof(v) / sizeof(v[0]))

template <typename A> void LineRecord(A &a, vline_t &l)
{
    a.I32(l.life);
    a.I32(l.color);
    a.I32(l.x1);
    a.I32(l.y1);
    a.I32(l.z1);
    a.I32(l.x2);
    a.I32(l.y2);
    a.I32(l.z2);
    a.I32(l.vx1);
    a.I32(l.vy1);
    a.I32(l.vz1);
    a.I32(l.vx2);
    a.I32(l.vy2);
    a.I32(l.vz2);
    a.I32s(l.spare, 2);
}

template <typename A> void MobRecord(A &a, mob_t &m)
{
    a.I32(m.hp);
    a.I32(m.color);
    a.I32(m.model);
    a.I32(m.speed);
    a.I32(m.x);
    a.I32(m.y);
    a.I32(m.alt);
    a.I32(m.angle);
    a.I32(m.spare8);
    a.I32(m.spare9);
    a.I32(m.hit);
    a.I32s(m.spare, 5);
}

//
// Fields: the one list of what a snapshot holds, in its order, walked by the
// writer, the reader and the measure alike. The frame counter comes first
// (SnapshotFrame reads it alone). A new field, or a changed width, is a new
// SNAPSHOTVERSION.
//
template <typename A> void Fields(A &a)
{
    // The frame loop.
    a.U32(count);
    a.I32(GameMode);
    a.I32(NextGameMode);
    a.I32(gamespeed);
    // The controller as the last poll left it.
    a.Bytes(button, sizeof(button));
    a.Bytes(vbutton, sizeof(vbutton));
    a.U8(buttonpressed);
    a.I8(dpad);
    a.I8(olddpad);
    a.I8(dpadi);
    a.U8(volumepower);
    a.U8(volumedelay);
    a.U16(rnd_seed);
    // Sound, as the game knows it.
    a.U8(volume);
    a.U8(soundon);
    a.U8(musicon);
    a.Bytes(spath, sizeof(spath));
    a.U8(musictrack);
    a.U8(musicpaused);
    // The picture the next frame fades, and its colours.
    a.U8(screenblend);
    a.Bytes(scrbuf, sizeof(scrbuf));
    a.Bytes(palette, sizeof(palette));
    // The level and its counters.
    a.Bytes(map, sizeof(map));
    a.Bytes(mapz, sizeof(mapz));
    a.Bytes(mapunlock, sizeof(mapunlock));
    a.U8(wave);
    a.I32(funds);
    a.U8(lives);
    a.U16(wavedelay);
    a.I32(cursorx);
    a.I32(cursory);
    // The title menu, the cursor and its modes.
    a.U8(mmitem);
    a.U8(cx);
    a.U8(cy);
    a.U8(cursormode);
    a.U8(lastcursormode);
    a.I32(cursormodecount);
    a.U8(cursorvisual);
    a.U8(dpadpower);
    a.U8(towermenu);
    a.I32(cost);
    // The pipeline: matrices, camera and every vertex slot, stale ones too,
    // since a later frame may draw from a slot it did not fill.
    TABLE(a.I32s, matrix);
    TABLE(a.I32s, matrix2);
    TABLE(a.I32s, matrixstack);
    TABLE(a.I32s, camera);
    TABLE(a.I32s, tcamera);
    a.I32(dist);
    TABLE(a.I32s, vbufferx);
    TABLE(a.I32s, vbuffery);
    TABLE(a.I32s, vbufferz);
    TABLE(a.I32s, vvis);
    a.I32(zlvertex);
    // Mobs, waves, the path field, turrets and line effects.
    for (mob_t &m : mob)
        MobRecord(a, m);
    a.U16(wavemobleft);
    a.U16(mobdelay);
    a.I32(spawnx);
    a.I32(spawny);
    TABLE(a.I32s, aimap);
    TABLE(a.I32s, dirmap);
    TABLE(a.U32s, turret0);
    for (vline_t &l : vline)
        LineRecord(a, l);
    LineRecord(a, newvline);
    // The HUD's panels and the options menu.
    TABLE(a.I32s, dr);
    TABLE(a.I32s, dr1);
    a.U8(menuitem);
}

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

bool In(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

//
// Sane: the values that index a table, steer a switch or feed arithmetic
// that must not overflow lie where the game itself keeps them. Empty when
// they do, else the first that does not.
//
std::string Sane()
{
    // Counters and positions stay far inside 32 bits. Whatever is drawn
    // goes through the pipeline's products, which take positions of up to
    // 2^24 (the map is 2^22 wide): a line may drift for its whole life at
    // its speed and stay below that.
    const int32_t BIG = 1 << 28, FAR = 1 << 23, FAST = 1 << 18, LONGLIFE = 64;
    auto mode = [](int32_t m) { return m == MODE_TITLE || m == MODE_PLAY || m == MODE_END; };
    if (!mode(GameMode) || !mode(NextGameMode))
        return "game mode out of range";
    if (!In(gamespeed, 0, 3))
        return "game speed out of range";
    for (int i = 0; i < 12; i++)
        if (button[i] > 1 || vbutton[i] > 2)
            return "button state out of range";
    if (buttonpressed > 2 || !In(dpad, DIR_NONE, DIR_UPLEFT) ||
        !In(olddpad, DIR_NONE, DIR_UPLEFT) || !In(dpadi, 0, 2))
        return "direction state out of range";
    if (volume > 127 || soundon > 1 || musicon > 1 || screenblend > 1 || musicpaused > 1)
        return "sound or screen switch out of range";
    if (musictrack > MUS_GAME2 && musictrack != NOMUSIC)
        return "music track out of range";
    if (memchr(spath, 0, sizeof(spath)) == nullptr)
        return "music file name not terminated";
    for (uint8_t c : map)
        if (c > CELL_PLANT)
            return "map cell code out of range";
    if (wave > LAST_WAVE)
        return "wave out of range";
    if (!In(funds, -BIG, BIG))
        return "funds out of range";
    if (!In(cursorx, 0, MAPW * FRACUNIT - 1) || !In(cursory, 0, MAPW * FRACUNIT - 1) ||
        cx >= MAPW || cy >= MAPW)
        return "cursor off the map";
    if (mmitem > 1 || cursormode >= CM_COUNT || lastcursormode >= CM_COUNT ||
        cursorvisual > MARK_SELL || towermenu > 5 || menuitem > 7 || dpadpower > 15)
        return "menu or cursor mode out of range";
    if (!In(cursormodecount, 0, INT32_MAX) || !In(cost, -BIG, BIG))
        return "counter out of range";
    for (int i = 0; i < 6; i++)
        if (!In(camera[i], -FAR, FAR) || !In(tcamera[i], -FAR, FAR))
            return "camera out of range";
    // The eye's distance never changes in a game.
    if (dist != 95500 || !In(zlvertex, 0, 1023))
        return "pipeline state out of range";
    for (const mob_t &m : mob) {
        if (m.hp <= 0)
            continue;
        if (!In(m.x, 0, MAPW * FRACUNIT - 1) || !In(m.y, 0, MAPW * FRACUNIT - 1) ||
            !In(m.speed, -FAST, FAST) || !In(m.alt, -FAR, FAR) || !In(m.angle, -BIG, BIG) ||
            !In(m.hp, 0, BIG) || !In(m.color, 0, 255))
            return "mob out of range";
    }
    for (const vline_t &l : vline) {
        if (l.life <= 0)
            continue;
        const int32_t at[6] = {l.x1, l.y1, l.z1, l.x2, l.y2, l.z2};
        const int32_t step[6] = {l.vx1, l.vy1, l.vz1, l.vx2, l.vy2, l.vz2};
        for (int i = 0; i < 6; i++)
            if (!In(at[i], -FAR, FAR) || !In(step[i], -FAST, FAST))
                return "line effect out of range";
        if (l.life > LONGLIFE || !In(l.color, 0, 255))
            return "line effect out of range";
    }
    for (int32_t d : dirmap)
        if (!In(d, WALK_UP, WALK_LEFT))
            return "path direction out of range";
    if (!In(spawnx, 0, MAPW * FRACUNIT - 1) || !In(spawny, 0, MAPW * FRACUNIT - 1))
        return "spawn point off the map";
    for (int i = 0; i < 4; i++) {
        const int32_t w = (i % 2) ? SCREENHEIGHT : SCREENWIDTH;
        if (!In(dr[i], 0, w) || !In(dr1[i], 0, w))
            return "panel rectangle off the screen";
    }
    return "";
}

} // namespace

const uint32_t SNAPSHOTBYTES = (uint32_t)(HEADERBYTES + PayloadBytes() + 4);

uint32_t SnapshotCRC(const std::string &bytes, size_t n)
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

// The snapshot's bytes; sealed with the checksum when asked.
static std::string Serialise(bool seal)
{
    std::string out(SNAPSHOTBYTES, '\0');
    uint8_t *start = reinterpret_cast<uint8_t *>(out.data());
    memcpy(start, MAGIC, sizeof(MAGIC));
    Put put{start + sizeof(MAGIC)};
    put.U32(SNAPSHOTVERSION);
    put.U32(SNAPSHOTBYTES);
    Fields(put);
    put.U32(seal ? SnapshotCRC(out, out.size() - 4) : 0);
    return out;
}

std::string WriteSnapshot()
{
    return Serialise(true);
}

bool SnapshotFrame(const std::string &bytes, uint32_t &frame)
{
    if (bytes.size() < FRAMEOFFSET + 4)
        return false;
    frame = Read32(bytes, FRAMEOFFSET);
    return true;
}

bool ReadSnapshot(const std::string &bytes, std::string &why)
{
    const size_t n = bytes.size();
    if (n == 0) {
        why = "empty";
        return false;
    }
    if (n < sizeof(MAGIC) || memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
        why = "not a Wirekeep snapshot";
        return false;
    }
    if (n < HEADERBYTES) {
        why = "cut short in its header";
        return false;
    }
    const uint32_t version = Read32(bytes, 8), size = Read32(bytes, 12);
    if (version != SNAPSHOTVERSION) {
        why = "format version " + std::to_string(version) + ", this game reads version " +
              std::to_string(SNAPSHOTVERSION);
        return false;
    }
    if (size != SNAPSHOTBYTES) {
        why = "says it holds " + std::to_string(size) + " bytes, version " +
              std::to_string(SNAPSHOTVERSION) + " holds " + std::to_string(SNAPSHOTBYTES);
        return false;
    }
    if (n != size) {
        why = (n < size ? "cut short: " : "too long: ") + std::to_string(n) + " bytes of " +
              std::to_string(size);
        return false;
    }
    if (Read32(bytes, n - 4) != SnapshotCRC(bytes, n - 4)) {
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
