// A libFuzzer target for shared games' links (tests/fuzz/fuzz_link.sh builds
// and runs it): any bytes, as a deflated game inside a link whose length
// checks, and as a link's text, either read back into a game that makes the
// same link again, or give one of the link's messages; the inflater never
// writes past the most it was given.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/deflate.h"
#include "port/share.h"

static void Check(bool ok)
{
    if (!ok)
        abort();
}

static std::string Base64url(const std::string &in)
{
    static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        acc = (acc << 8) | static_cast<uint8_t>(c);
        for (bits += 8; bits >= 6; bits -= 6)
            out += b64[(acc >> (bits - 6)) & 63];
    }
    if (bits > 0)
        out += b64[(acc << (6 - bits)) & 63];
    return out;
}

static void Read(const std::string &link)
{
    Script script;
    std::string kept;
    const std::string why = ReadLink(link, script, kept);
    if (!why.empty()) {
        Check(why.rfind("this link ", 0) == 0);
        return;
    }
    // What reads back makes a link that reads back the same.
    const std::string again = ShareLink("h", script, kept);
    Script back;
    std::string snapshotback;
    Check(ReadLink(again, back, snapshotback).empty());
    Check(ShareLink("h", back, snapshotback) == again);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string out;
    const InflateResult r = Inflate(bytes, 4096, out);
    Check(out.size() <= 4096 && (r != INFLATE_OK || Deflate(out).size() > 0));
    // The bytes as a game's deflated form, its length checked.
    std::string framed;
    for (size_t n = size; n >= 0x80; n >>= 7)
        framed += static_cast<char>((n & 0x7f) | 0x80);
    framed += static_cast<char>(size >> (7 * framed.size()));
    framed +=
        static_cast<char>(Crc32(reinterpret_cast<const uint8_t *>(framed.data()), framed.size()));
    Read("http://x/#wk1." + Base64url(framed + bytes));
    // And as a link's own text.
    Read(bytes);
    return 0;
}
