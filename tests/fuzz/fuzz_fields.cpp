// A libFuzzer target for the kept game reader's range checks
// (tests/fuzz/fuzz_fields.sh builds and runs it). Where fuzz_keptgame
// changes bytes, this one changes fields: it takes a good kept game of a
// game, sets fields named by the reader's own list (KeptGameFields) to
// values at and just past the ends of their ranges or to any value of
// their width, seals the result with a right checksum and reads it. So
// every input gets past the checksum, and what is tried is the range table.
//
// What must hold: a field set alone outside its range is refused, naming
// the field; whatever is taken plays frames without touching memory it does
// not own (the fuzzer's address and undefined behaviour checks watch that),
// so a range wider than the game can bear is found; and the good game reads
// back afterwards.
//
// The input: one byte picks the game (the kept games named by
// WIREKEEP_FUZZ_BASES, one path a line in a file, else a new game), then
// changes of seven bytes each: the field (two bytes, modulo the list), the
// element (two bytes, modulo the field's count), what to write (one byte)
// and a value (two bytes). What to write, modulo 6: one below the range,
// one above, its low end, its high end, the value as it is at the field's
// width, or every record of the pool the field is in made live (the line
// effects' or the mobs' pool full, which sends a new effect to a random
// slot).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "game/keptgame.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "zl/fixed.h"

static void Check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_fields: %s\n", what);
        abort();
    }
}

static std::vector<std::string> bases;
static std::vector<KeptGameField> fields;

static void Seal(std::string &b)
{
    uint32_t c = KeptGameCRC(b, b.size() - 4);
    for (int i = 0; i < 4; i++)
        b[b.size() - 4 + i] = (char)(uint8_t)(c >> (8 * i));
}

static void Put(std::string &b, size_t at, unsigned width, int64_t v)
{
    for (unsigned i = 0; i < width; i++)
        b[at + i] = (char)(uint8_t)((uint64_t)v >> (8 * i));
}

static void Start()
{
    InitMath();
    InitPalette();
    InitFont();
    ResetMap();
    GameMode = NextGameMode = MODE_PLAY;
    if (const char *list = getenv("WIREKEEP_FUZZ_BASES")) {
        std::ifstream names(list);
        std::string name;
        while (std::getline(names, name)) {
            std::ifstream f(name, std::ios::binary);
            std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            std::string why;
            if (ReadKeptGame(b, why))
                bases.push_back(b);
            else
                fprintf(stderr, "fuzz_fields: %s: %s\n", name.c_str(), why.c_str());
        }
    }
    if (bases.empty())
        bases.push_back(WriteKeptGame());
    // The offsets do not depend on the game; the list is taken once.
    fields = KeptGameFields();
}

// Every record of the pool `name` ("mob[", "vline[") given a life of v.
static void FillPool(std::string &b, const char *name, const char *lifefield, int64_t v)
{
    for (const KeptGameField &f : fields)
        if (f.name.rfind(name, 0) == 0 && f.name.ends_with(lifefield))
            Put(b, f.offset, f.width, v);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fields.empty())
        Start();
    if (size == 0)
        return 0;
    const std::string &base = bases[data[0] % bases.size()];
    std::string bytes = base;

    // The one field changed alone and outside its range, when so.
    const KeptGameField *alone = nullptr;
    size_t aloneelement = 0;
    size_t changes = 0;
    for (size_t i = 1; i + 7 <= size; i += 7, changes++) {
        const KeptGameField &f = fields[(data[i] | data[i + 1] << 8) % fields.size()];
        const size_t element = (data[i + 2] | data[i + 3] << 8) % f.count;
        const int64_t raw = data[i + 5] | data[i + 6] << 8;
        int64_t v = 0;
        switch (data[i + 4] % 6) {
        case 0:
            v = f.lo - 1;
            break;
        case 1:
            v = f.hi + 1;
            break;
        case 2:
            v = f.lo;
            break;
        case 3:
            v = f.hi;
            break;
        case 4:
            v = f.sign ? (int64_t)(int16_t)raw : raw;
            break;
        case 5:
            FillPool(bytes, "vline[", ".life", 1 + raw % 64);
            FillPool(bytes, "mob[", ".hp", 1 + raw);
            continue;
        }
        Put(bytes, f.offset + element * f.width, f.width, v);
        // Past the width's own range the value wraps into it: not outside.
        const int bits = 8 * (int)f.width;
        const int64_t least = f.sign ? -((int64_t)1 << (bits - 1)) : 0;
        const int64_t most = f.sign ? ((int64_t)1 << (bits - 1)) - 1 : ((int64_t)1 << bits) - 1;
        const bool outside = (v < f.lo || v > f.hi) && v >= least && v <= most;
        // A field of a record is checked only while the record lives, which
        // the other changes may decide: only the globals are held to it.
        alone = outside && f.name.find('.') == std::string::npos ? &f : nullptr;
        aloneelement = element;
    }
    Seal(bytes);

    std::string why;
    const bool taken = ReadKeptGame(bytes, why);
    if (changes == 1 && alone != nullptr) {
        Check(!taken, "a field outside its range was taken");
        const std::string name =
            alone->name + (alone->count > 1 ? "[" + std::to_string(aloneelement) + "]" : "");
        Check(why.rfind(name + " out of range", 0) == 0, "a refusal did not name its field");
    }
    if (!taken) {
        Check(!why.empty(), "a refusal without a reason");
    } else {
        // A taken game plays some frames of whatever mode it is in.
        for (int i = 0; i < 3; i++) {
            GameFrame();
            GameCoreTick();
            count++;
        }
    }
    Check(ReadKeptGame(base, why), "the good game did not read back");
    return 0;
}
