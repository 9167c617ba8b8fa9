// Links that hold a game: the demo's polls packed, deflated and written in
// base64url after the page's address (share.h has the form).

#include "port/share.h"

#include "platform/i_file.h"
#include "port/deflate.h"

#include <vector>

// Turns a demo script, and the kept game it may go on from, into a link and back. ShareLink has
// Pack lay the script out as bytes ending in a CRC-32, deflates them, and puts the deflated length
// as a varint and one check byte before them. It then writes the result in base64url after
// "#wk<form>." on the page's address. ReadLink undoes each step in reverse order. The length and
// its check byte let it tell a link cut short from one otherwise damaged, and Unpack range-checks
// every field before the script is used. ShareText and ShareDemo take a script's text or file,
// check that the kept game matches it, and then build the link.
const char *const DEFAULTSHAREBASE = "http://127.0.0.1:8000/wirekeep.html";

namespace {

const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const char PREFIX[] = "wk";

// Seven bits at a time, lowest first, with the high bit set on every byte but the last: 300 gives
// 0xAC then 0x02.
void PutVarint(std::string &out, uint64_t v)
{
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

// Little-endian; Reader::U32 reads the four bytes back in the same order.
void Put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out += static_cast<char>((v >> (8 * i)) & 255);
}

// Reads the game's bytes in order; any read past the end, or a number too
// large, marks them bad.
struct Reader {
    // Held by reference, so the string must outlive the Reader.
    const std::string &s;
    size_t pos = 0;
    bool bad = false;

    uint64_t Varint()
    {
        uint64_t v = 0;
        // At most ten bytes (shifts 0 to 63); a tenth byte that still has its high bit set marks
        // the input bad.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= s.size()) {
                bad = true;
                return 0;
            }
            uint8_t b = static_cast<uint8_t>(s[pos++]);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        bad = true;
        return 0;
    }
    uint32_t Byte()
    {
        if (pos >= s.size()) {
            bad = true;
            return 0;
        }
        return static_cast<uint8_t>(s[pos++]);
    }
    // A read past the end yields 0 for each missing byte and sets bad, so the caller checks bad
    // once after several reads.
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= Byte() << (8 * i);
        return v;
    }
};

// No padding: n bytes give ceil(8n/6) letters, so the single byte 0xFF gives "_w", with 63 from
// its top six bits and 48 from its last two shifted up.
std::string Base64url(const std::string &in)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        acc = (acc << 8) | static_cast<uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += b64[(acc >> bits) & 63];
        }
    }
    if (bits > 0)
        out += b64[(acc << (6 - bits)) & 63];
    return out;
}

// False on a letter that base64url has not; the spaces and line breaks a
// mail program may put into a long link are passed over, as is padding.
bool FromBase64url(const std::string &in, std::string &out)
{
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    // The standard alphabet's '+' and '/' are taken as well as '-' and '_'. Fewer than 8 bits left
    // over at the end are dropped.
    for (char c : in) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '-' || c == '+' ? 62
                : c == '_' || c == '/' ? 63
                                       : -1;
        if (v < 0) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '=')
                continue;
            return false;
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 255);
        }
    }
    return true;
}

// The game's bytes, before they are deflated.
std::string Pack(const Script &script, const std::string &kept)
{
    // The layout is "WKD", the form, a flags byte (1 when the demo goes on from a kept game), the
    // count of options, then each option plus 1, so -1 (the game keeps its own) is stored as 0.
    std::string out = "WKD";
    out += static_cast<char>(SHAREFORM);
    out += static_cast<char>(script.fromkeptgame ? 1 : 0);
    out += static_cast<char>(sizeof(i_optionfields) / sizeof(i_optionfields[0]));
    for (const I_OptionField &f : i_optionfields)
        out += static_cast<char>(script.options.*(f.field) + 1);
    if (script.fromkeptgame)
        Put32(out, script.keptgamecrc);
    // The step count comes first. Each distinct button set is then stored once in three bytes,
    // followed by every step's index into them and then every step's poll count. Two runs of like
    // numbers deflate better than interleaved pairs.
    PutVarint(out, script.steps.size());
    std::vector<uint32_t> sets;
    std::string which, counts;
    for (const ScriptStep &step : script.steps) {
        size_t k = 0;
        // Index of the first equal set: steps with buttons A, B, A give sets [A, B] and indices 0,
        // 1, 0.
        while (k < sets.size() && sets[k] != step.buttons)
            k++;
        if (k == sets.size())
            sets.push_back(step.buttons);
        PutVarint(which, k);
        PutVarint(counts, static_cast<uint64_t>(step.polls));
    }
    PutVarint(out, sets.size());
    for (uint32_t s : sets)
        out.append({static_cast<char>(s & 255), static_cast<char>((s >> 8) & 255),
                    static_cast<char>((s >> 16) & 255)});
    out += which;
    out += counts;
    if (script.fromkeptgame) {
        PutVarint(out, kept.size());
        out += kept;
    }
    // The CRC-32 covers every byte before it, and Unpack checks it before reading any field.
    Put32(out, Crc32(reinterpret_cast<const uint8_t *>(out.data()), out.size()));
    return out;
}

const char DAMAGED[] = "this link is damaged: some of its letters were changed or lost on the "
                       "way. Ask for the link again, copied whole";

const char CUT[] = "this link is cut short: its end was lost, perhaps as it was copied. Ask for "
                   "the link again, copied whole";

// The game's bytes back into a script and a kept game; empty, or why not.
std::string Unpack(const std::string &bytes, Script &script, std::string &kept)
{
    script = Script();
    kept.clear();
    // Eight bytes are the least a valid game can have: the four-byte header and the four-byte CRC.
    if (bytes.size() < 8 || bytes.compare(0, 3, "WKD") != 0 || bytes[3] != SHAREFORM)
        return DAMAGED;
    // The body is everything before the trailing CRC; every field must end exactly there.
    const size_t body = bytes.size() - 4;
    Reader crc{bytes, body};
    if (crc.U32() != Crc32(reinterpret_cast<const uint8_t *>(bytes.data()), body))
        return DAMAGED;
    Reader r{bytes, 4};
    const uint32_t flags = r.Byte();
    if (flags > 1)
        return DAMAGED;
    script.fromkeptgame = flags & 1;
    const uint32_t nopts = r.Byte();
    const size_t known = sizeof(i_optionfields) / sizeof(i_optionfields[0]);
    // Options past the ones this game knows are accepted only when stored as 0 (left to the game).
    // Any value they carry makes the link damaged.
    for (uint32_t i = 0; i < nopts; i++) {
        const int v = static_cast<int>(r.Byte()) - 1;
        if (i >= known) {
            if (v >= 0)
                return DAMAGED; // an option this game does not have
            continue;
        }
        const I_OptionField &f = i_optionfields[i];
        if (v >= 0 && (v < f.lo || v > f.hi))
            return DAMAGED;
        script.options.*(f.field) = v;
    }
    if (script.fromkeptgame)
        script.keptgamecrc = r.U32();
    const uint64_t nsteps = r.Varint();
    const uint64_t nsets = r.Varint();
    // Both counts are capped by the body's size before anything is sized from them, so a forged
    // count cannot force a huge resize.
    if (r.bad || nsteps > body || nsets > body)
        return DAMAGED;
    std::vector<uint32_t> sets;
    for (uint64_t k = 0; k < nsets; k++) {
        uint32_t s = r.Byte();
        s |= r.Byte() << 8;
        s |= r.Byte() << 16;
        // Only the low JB_COUNT bits may be set in a button set.
        if (s >> JB_COUNT)
            return DAMAGED;
        sets.push_back(s);
    }
    script.steps.resize(nsteps);
    for (ScriptStep &step : script.steps) {
        const uint64_t k = r.Varint();
        if (k >= sets.size())
            return DAMAGED;
        step.buttons = sets[k];
    }
    for (ScriptStep &step : script.steps) {
        const uint64_t n = r.Varint();
        // Each step's poll count must stay within MAXPOLLSPERLINE, which also keeps the cast to
        // int in range.
        if (n > static_cast<uint64_t>(MAXPOLLSPERLINE))
            return DAMAGED;
        step.polls = static_cast<int>(n);
    }
    if (script.fromkeptgame) {
        const uint64_t n = r.Varint();
        if (r.bad || n > body - r.pos)
            return DAMAGED;
        kept = bytes.substr(r.pos, n);
        r.pos += n;
    }
    // Bytes left over before the CRC count as damage, just as a read past the end does.
    if (r.bad || r.pos != body)
        return DAMAGED;
    return "";
}

// A kept game is named by the CRC-32 of every byte before its last four.
bool KeptGameNamed(const std::string &kept, uint32_t crc)
{
    // Shorter than four bytes can never match. The last four bytes themselves are not part of the
    // checked span.
    return kept.size() >= 4 &&
           Crc32(reinterpret_cast<const uint8_t *>(kept.data()), kept.size() - 4) == crc;
}

} // namespace

std::string ShareLink(const std::string &base, const Script &script, const std::string &kept)
{
    std::string deflated = Deflate(Pack(script, kept)), data;
    PutVarint(data, deflated.size());
    // The check byte is the low 8 bits of the CRC-32 of the length's varint bytes alone, so
    // ReadLink can trust the length before inflating anything.
    data += static_cast<char>(Crc32(reinterpret_cast<const uint8_t *>(data.data()), data.size()));
    data += deflated;
    // Anything after a '#' already in base is dropped, so only the new game follows the address.
    return base.substr(0, base.find('#')) + "#" + PREFIX + std::to_string(SHAREFORM) + "." +
           Base64url(data);
}

bool IsLink(const std::string &arg)
{
    // Any web or file address counts as a link, even without a game, and so does any text holding
    // "#wk"; ReadLink then says whether it really holds one.
    return arg.rfind("http://", 0) == 0 || arg.rfind("https://", 0) == 0 ||
           arg.rfind("file:", 0) == 0 || arg.find("#wk") != std::string::npos;
}

std::string ReadLink(const std::string &link, Script &script, std::string &kept)
{
    script = Script();
    kept.clear();
    const size_t hash = link.find('#');
    const std::string foreign = "this link does not hold a Wirekeep game: the part after '#' "
                                "should begin with \"wk" +
                                std::to_string(SHAREFORM) + ".\"";
    if (hash == std::string::npos || link.compare(hash + 1, 2, PREFIX) != 0)
        return foreign;
    // The form number is 1 to 6 digits and must be followed by '.'.
    size_t at = hash + 3, digits = at;
    while (digits < link.size() && link[digits] >= '0' && link[digits] <= '9')
        digits++;
    if (digits == at || digits - at > 6 || digits >= link.size() || link[digits] != '.')
        return foreign;
    int form = 0;
    for (size_t i = at; i < digits; i++)
        form = form * 10 + (link[i] - '0');
    if (form != SHAREFORM)
        return "this link holds a game in a later form (" + std::to_string(form) +
               ") than this Wirekeep reads (" + std::to_string(SHAREFORM) +
               "): open it with a newer Wirekeep";
    std::string data;
    if (!FromBase64url(link.substr(digits + 1), data))
        return DAMAGED;
    // The length comes first, with a check of its own: a link shorter than
    // a length that checks was cut; any other mismatch is damage.
    Reader r{data};
    const uint64_t n = r.Varint();
    const size_t lengthbytes = r.pos;
    const uint32_t check = r.Byte();
    // Too short to hold even the length and its check byte: the end was lost.
    if (r.bad)
        return CUT;
    if (check != (Crc32(reinterpret_cast<const uint8_t *>(data.data()), lengthbytes) & 255))
        return DAMAGED;
    // A length that checks but runs past the data means the link was cut short.
    if (n > data.size() - r.pos)
        return CUT;
    std::string bytes;
    // Inflating stops at MAXSHAREDBYTES; going past that limit gets its own message rather than
    // DAMAGED.
    switch (Inflate(data.substr(r.pos, n), MAXSHAREDBYTES, bytes)) {
    case INFLATE_OK:
        break;
    case INFLATE_TOOBIG:
        return "this link holds more than a game";
    default:
        return DAMAGED;
    }
    std::string why = Unpack(bytes, script, kept);
    // The kept game carried in the link must also match the CRC the script names.
    if (why.empty() && script.fromkeptgame && !KeptGameNamed(kept, script.keptgamecrc))
        why = DAMAGED;
    return why;
}

std::string ShareText(const std::string &text, const std::string &kept, const std::string &base,
                      std::string &link)
{
    Script script;
    std::string why;
    if (!ParseScript(text, script, why))
        return why;
    if (script.fromkeptgame && kept.empty())
        return "the demo goes on from a kept game, and its kept game was not given";
    if (script.fromkeptgame && !KeptGameNamed(kept, script.keptgamecrc))
        return "the kept game is not the one the demo goes on from";
    link = ShareLink(base, script, script.fromkeptgame ? kept : std::string());
    return "";
}

std::string ShareDemo(const std::string &demopath, const std::string &keptgamepath,
                      const std::string &base, std::string &link)
{
    std::string text, kept;
    std::string why = I_ReadInput(demopath, MAXSCRIPTBYTES, text);
    if (!why.empty())
        return why;
    Script script;
    if (!ParseScript(text, script, why))
        return "script " + demopath + " " + why;
    if (script.fromkeptgame) {
        // Without a kept game path, the file beside the demo with ".wks" added is read, up to 1
        // MiB.
        const std::string snap = keptgamepath.empty() ? demopath + ".wks" : keptgamepath;
        why = I_ReadInput(snap, 1u << 20, kept);
        if (!why.empty())
            return "the demo goes on from a kept game: " + why;
        if (!KeptGameNamed(kept, script.keptgamecrc))
            return snap + " is not the kept game the demo goes on from";
    }
    link = ShareLink(base, script, kept);
    return "";
}
