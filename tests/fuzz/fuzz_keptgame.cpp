// A libFuzzer target for the kept game reader (tests/fuzz/fuzz_keptgame.sh builds
// and runs it). Any bytes are either refused, with a reason and the game as
// it was, or taken and written again as the same bytes; with FUZZ_FRAMES=1
// a game taken from them then plays frames without touching memory it does
// not own (the fuzzer's address and undefined behaviour checks watch that).
//
// The first byte picks how the rest is used: even, as the kept game itself;
// odd, as patches (three bytes of offset, one of value) to a good kept game,
// sealed again with a right checksum, so that the values behind the
// checksum are tried and not only the checksum.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/state.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "game/keptgame.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "zl/fixed.h"

static void Check(bool ok)
{
    if (!ok)
        abort();
}

static std::string good;

static void Seal(std::string &b)
{
    uint32_t c = KeptGameCRC(b, b.size() - 4);
    for (int i = 0; i < 4; i++)
        b[b.size() - 4 + i] = (char)(uint8_t)(c >> (8 * i));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (good.empty()) {
        InitMath();
        InitPalette();
        InitFont();
        ResetMap();
        GameMode = NextGameMode = MODE_PLAY;
        good = WriteKeptGame();
    }
    if (size == 0)
        return 0;
    std::string bytes;
    if (data[0] % 2 == 0) {
        bytes.assign(reinterpret_cast<const char *>(data) + 1, size - 1);
    } else {
        bytes = good;
        for (size_t i = 1; i + 4 <= size; i += 4) {
            size_t at =
                (size_t)(data[i] | data[i + 1] << 8 | data[i + 2] << 16) % (bytes.size() - 4);
            bytes[at] = (char)data[i + 3];
        }
        Seal(bytes);
    }

    // Every run starts from the good game; a refused kept game leaves it so.
    std::string why;
    if (!ReadKeptGame(bytes, why)) {
        Check(!why.empty());
        // Whether the game was put back: looked at in one run of sixteen,
        // which leaves the runs for the reader.
        static unsigned refused;
        if (refused++ % 16 == 0)
            Check(WriteKeptGame() == good);
        return 0;
    }
    // Written again, the same bytes: looked at in one run of sixteen too.
    static unsigned taken;
    if (taken++ % 16 == 0)
        Check(WriteKeptGame() == bytes);
    // A taken game plays two frames of whatever mode it is in, when asked
    // for (FUZZ_FRAMES=1): a frame costs a hundred reads.
    static const bool frames = getenv("FUZZ_FRAMES") != nullptr;
    for (int i = 0; frames && i < 2; i++) {
        GameFrame();
        GameCoreTick();
        count++;
    }
    Check(ReadKeptGame(good, why));
    return 0;
}
