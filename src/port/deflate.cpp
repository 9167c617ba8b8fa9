// Deflate and inflate, after RFC 1951. The compressor finds matches as zlib's
// best level does (hash chains over a 32 KB window, a match taken only when
// the next byte does not begin a longer one) and writes each block with the
// smaller of the fixed codes and its own; every choice is made by a total
// order, so that every build writes the same bytes.

#include "port/deflate.h"

#include <algorithm>
#include <vector>

namespace {

// clang-format off
const uint16_t lengthbase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t lengthextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distbase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                               257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193,
                               12289, 16385, 24577};
const uint8_t distextra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                               7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code length code's lengths are written in.
const uint8_t clorder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// clang-format on

constexpr int WSIZE = 32768;
constexpr int MINMATCH = 3, MAXMATCH = 258;
constexpr int HBITS = 15;
constexpr int MAXCHAIN = 4096;      // matches tried at a position
constexpr int GOODLENGTH = 32;      // a quarter as many beyond a match this long
constexpr int TOOFAR = 4096;        // a match of 3 further back costs more than its bytes
constexpr size_t BLOCKSYMS = 16384; // symbols a block, at most

struct BitWriter {
    std::string out;
    uint32_t acc = 0;
    int n = 0;

    void Put(uint32_t bits, int count)
    {
        acc |= bits << n;
        n += count;
        while (n >= 8) {
            out += static_cast<char>(acc & 255);
            acc >>= 8;
            n -= 8;
        }
    }
    // A Huffman code goes out from its first bit.
    void Code(uint32_t code, int len)
    {
        uint32_t r = 0;
        for (int i = 0; i < len; i++)
            r |= ((code >> i) & 1) << (len - 1 - i);
        Put(r, len);
    }
    void Flush()
    {
        if (n > 0)
            out += static_cast<char>(acc & 255);
        acc = 0;
        n = 0;
    }
};

struct Symbol {
    uint16_t litlen; // a literal byte, or a match's length
    uint16_t dist;   // 0 for a literal
};

int LengthCode(int len)
{
    int c = 28;
    while (lengthbase[c] > len)
        c--;
    return c;
}

int DistCode(int dist)
{
    int c = 29;
    while (distbase[c] > dist)
        c--;
    return c;
}

//
// Huffman code lengths of at most limit bits for n frequencies, into len.
// The two lightest nodes are joined first, the lower numbered on a tie, so
// that the tree is the same in every build. A code that would be too long
// halves the frequencies and tries again. Fewer than two symbols used get
// two codes of one bit, a complete code that every inflater takes.
//
constexpr int MAXSYMS = 288;

void CodeLengths(const uint32_t *given, int n, int limit, uint8_t *len)
{
    uint32_t freq[MAXSYMS];
    int used = 0;
    for (int s = 0; s < n; s++) {
        freq[s] = given[s];
        used += freq[s] > 0;
    }
    for (int s = 0; used < 2 && s < n; s++) {
        if (freq[s] == 0) {
            freq[s] = 1;
            used++;
        }
    }
    for (;;) {
        uint64_t weight[2 * MAXSYMS];
        int16_t parent[2 * MAXSYMS];
        bool open[2 * MAXSYMS];
        int nodes = n;
        for (int s = 0; s < n; s++) {
            weight[s] = freq[s];
            parent[s] = -1;
            open[s] = freq[s] > 0;
        }
        for (int joined = 1; joined < used; joined++) {
            int a = -1, b = -1;
            for (int k = 0; k < nodes; k++) {
                if (!open[k])
                    continue;
                if (a < 0 || weight[k] < weight[a]) {
                    b = a;
                    a = k;
                } else if (b < 0 || weight[k] < weight[b]) {
                    b = k;
                }
            }
            open[a] = open[b] = false;
            parent[a] = parent[b] = static_cast<int16_t>(nodes);
            weight[nodes] = weight[a] + weight[b];
            parent[nodes] = -1;
            open[nodes++] = true;
        }
        int longest = 0;
        for (int s = 0; s < n; s++) {
            int d = 0;
            if (freq[s] > 0)
                for (int p = parent[s]; p >= 0; p = parent[p])
                    d++;
            len[s] = static_cast<uint8_t>(d);
            longest = d > longest ? d : longest;
        }
        if (longest <= limit)
            return;
        for (int s = 0; s < n; s++)
            if (freq[s] > 0)
                freq[s] = (freq[s] >> 1) | 1;
    }
}

// The canonical codes of a set of lengths (RFC 1951, 3.2.2).
void Codes(const uint8_t *len, int n, uint16_t *codes)
{
    uint16_t count[16] = {}, next[16] = {};
    for (int s = 0; s < n; s++)
        count[len[s]]++;
    count[0] = 0;
    uint16_t code = 0;
    for (int b = 1; b < 16; b++) {
        code = static_cast<uint16_t>((code + count[b - 1]) << 1);
        next[b] = code;
    }
    for (int s = 0; s < n; s++)
        codes[s] = len[s] ? next[len[s]]++ : 0;
}

const uint8_t runextra[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

// The lengths of both codes as runs of the code length code: each run a
// symbol 0-18 and its extra bits' value. Returns how many.
int LengthRuns(const uint8_t *all, int n, uint8_t *sym, uint8_t *extra)
{
    int runs = 0;
    auto put = [&](int s, int e) {
        sym[runs] = static_cast<uint8_t>(s);
        extra[runs++] = static_cast<uint8_t>(e);
    };
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && all[j] == all[i])
            j++;
        int run = j - i;
        if (all[i] == 0) {
            for (; run >= 11; run -= run < 138 ? run : 138)
                put(18, (run < 138 ? run : 138) - 11);
            if (run >= 3) {
                put(17, run - 3);
                run = 0;
            }
        } else {
            put(all[i], 0);
            for (run--; run >= 3; run -= run < 6 ? run : 6)
                put(16, (run < 6 ? run : 6) - 3);
        }
        for (; run > 0; run--)
            put(all[i], 0);
        i = j;
    }
    return runs;
}

void FixedLitLen(uint8_t *len)
{
    for (int s = 0; s < 288; s++)
        len[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
}

// One block of symbols (the end-of-block code added here), in whichever of
// the fixed codes and its own costs fewer bits.
void WriteBlock(BitWriter &bw, const std::vector<Symbol> &syms, bool last)
{
    uint32_t lf[286] = {}, df[30] = {}, cf[19] = {};
    for (const Symbol &s : syms) {
        if (s.dist == 0) {
            lf[s.litlen]++;
        } else {
            lf[257 + LengthCode(s.litlen)]++;
            df[DistCode(s.dist)]++;
        }
    }
    lf[256] = 1;

    uint8_t ll[288] = {}, dl[30] = {}, cl[19] = {}, all[316];
    CodeLengths(lf, 286, 15, ll);
    CodeLengths(df, 30, 15, dl);
    int nlit = 286, ndist = 30;
    while (nlit > 257 && ll[nlit - 1] == 0)
        nlit--;
    while (ndist > 1 && dl[ndist - 1] == 0)
        ndist--;
    for (int i = 0; i < nlit; i++)
        all[i] = ll[i];
    for (int i = 0; i < ndist; i++)
        all[nlit + i] = dl[i];
    uint8_t runsym[316], runval[316];
    const int runs = LengthRuns(all, nlit + ndist, runsym, runval);
    for (int r = 0; r < runs; r++)
        cf[runsym[r]]++;
    CodeLengths(cf, 19, 7, cl);
    int ncl = 19;
    while (ncl > 4 && cl[clorder[ncl - 1]] == 0)
        ncl--;

    // The cost of each form, in bits; the extra bits are the same in both.
    uint8_t fl[288];
    FixedLitLen(fl);
    uint64_t fixedbits = 0, ownbits = 5 + 5 + 4 + 3 * ncl;
    for (int r = 0; r < runs; r++)
        ownbits += cl[runsym[r]] + runextra[runsym[r]];
    for (int s = 0; s < 286; s++) {
        fixedbits += (uint64_t)lf[s] * fl[s];
        ownbits += (uint64_t)lf[s] * ll[s];
    }
    for (int s = 0; s < 30; s++) {
        fixedbits += (uint64_t)df[s] * 5;
        ownbits += (uint64_t)df[s] * dl[s];
    }

    bw.Put(last ? 1 : 0, 1);
    if (fixedbits <= ownbits) {
        bw.Put(1, 2);
        for (int s = 0; s < 288; s++)
            ll[s] = fl[s];
        for (int s = 0; s < 30; s++)
            dl[s] = 5;
    } else {
        bw.Put(2, 2);
        bw.Put(static_cast<uint32_t>(nlit - 257), 5);
        bw.Put(static_cast<uint32_t>(ndist - 1), 5);
        bw.Put(static_cast<uint32_t>(ncl - 4), 4);
        for (int i = 0; i < ncl; i++)
            bw.Put(cl[clorder[i]], 3);
        uint16_t cc[19];
        Codes(cl, 19, cc);
        for (int r = 0; r < runs; r++) {
            bw.Code(cc[runsym[r]], cl[runsym[r]]);
            bw.Put(runval[r], runextra[runsym[r]]);
        }
    }
    uint16_t lc[288], dc[30];
    Codes(ll, 288, lc);
    Codes(dl, 30, dc);
    for (const Symbol &s : syms) {
        if (s.dist == 0) {
            bw.Code(lc[s.litlen], ll[s.litlen]);
            continue;
        }
        int c = LengthCode(s.litlen);
        bw.Code(lc[257 + c], ll[257 + c]);
        bw.Put(s.litlen - lengthbase[c], lengthextra[c]);
        int d = DistCode(s.dist);
        bw.Code(dc[d], dl[d]);
        bw.Put(s.dist - distbase[d], distextra[d]);
    }
    bw.Code(lc[256], ll[256]);
}

} // namespace

std::string Deflate(const std::string &text)
{
    const uint8_t *in = reinterpret_cast<const uint8_t *>(text.data());
    const int n = static_cast<int>(text.size());
    std::vector<int32_t> head(1 << HBITS, -1), prev(WSIZE, -1);
    auto hash = [&](int i) {
        return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & ((1 << HBITS) - 1);
    };
    // Puts position i on its chain; the chain's head before it.
    auto insert = [&](int i) -> int32_t {
        if (i + MINMATCH > n)
            return -1;
        int h = hash(i);
        int32_t before = head[h];
        prev[i & (WSIZE - 1)] = before;
        head[h] = i;
        return before;
    };
    // The longest match at i along the chain from cur, longer than atleast.
    auto longest = [&](int i, int32_t cur, int atleast, int &dist) {
        int best = atleast, chain = atleast >= GOODLENGTH ? MAXCHAIN / 4 : MAXCHAIN;
        const int most = std::min(MAXMATCH, n - i);
        if (most < MINMATCH)
            return best;
        while (cur >= 0 && i - cur <= WSIZE && chain-- > 0 && best < most) {
            if (in[cur + best] == in[i + best]) {
                int l = 0;
                while (l < most && in[cur + l] == in[i + l])
                    l++;
                if (l > best) {
                    best = l;
                    dist = i - cur;
                    if (l >= most)
                        break;
                }
            }
            int32_t next = prev[cur & (WSIZE - 1)];
            if (next >= cur)
                break;
            cur = next;
        }
        return best;
    };

    BitWriter bw;
    std::vector<Symbol> syms;
    auto emit = [&](Symbol s, bool last) {
        syms.push_back(s);
        if (syms.size() >= BLOCKSYMS && !last) {
            WriteBlock(bw, syms, false);
            syms.clear();
        }
    };

    int prevlen = MINMATCH - 1, prevdist = 0;
    bool waiting = false; // the byte before i is not yet written
    for (int i = 0; i < n;) {
        int32_t cand = insert(i);
        int curlen = MINMATCH - 1, curdist = 0;
        if (cand >= 0 && prevlen < MAXMATCH && i - cand <= WSIZE) {
            curlen = longest(i, cand, MINMATCH - 1, curdist);
            if (curlen == MINMATCH && curdist > TOOFAR)
                curlen = MINMATCH - 1;
        }
        if (prevlen >= MINMATCH && curlen <= prevlen) {
            // The match from the byte before is the better one.
            emit({static_cast<uint16_t>(prevlen), static_cast<uint16_t>(prevdist)}, false);
            int end = i - 1 + prevlen;
            for (int j = i + 1; j < end; j++)
                insert(j);
            i = end;
            waiting = false;
            prevlen = MINMATCH - 1;
            continue;
        }
        if (waiting)
            emit({in[i - 1], 0}, false);
        waiting = true;
        prevlen = curlen;
        prevdist = curdist;
        i++;
    }
    if (waiting)
        emit({in[n - 1], 0}, false);
    WriteBlock(bw, syms, true);
    bw.Flush();
    return bw.out;
}

namespace {

struct BitReader {
    const uint8_t *p;
    size_t n, pos = 0; // pos in bits
    bool cut = false;

    int Bit()
    {
        if ((pos >> 3) >= n) {
            cut = true;
            return 0;
        }
        int b = (p[pos >> 3] >> (pos & 7)) & 1;
        pos++;
        return b;
    }
    uint32_t Bits(int count)
    {
        uint32_t v = 0;
        for (int i = 0; i < count; i++)
            v |= static_cast<uint32_t>(Bit()) << i;
        return v;
    }
};

// A canonical code for decoding: how many codes of each length, and the
// symbols in code order.
struct Huffman {
    uint16_t count[16] = {};
    uint16_t symbols[MAXSYMS] = {};

    // False for lengths that over-fill the code; an incomplete code is
    // taken (a code of a single symbol is one).
    bool Build(const uint8_t *len, int n)
    {
        std::fill(count, count + 16, 0);
        for (int s = 0; s < n; s++)
            count[len[s]]++;
        count[0] = 0;
        int left = 1;
        for (int b = 1; b < 16; b++) {
            left = (left << 1) - count[b];
            if (left < 0)
                return false;
        }
        uint16_t offs[16] = {};
        for (int b = 1; b < 15; b++)
            offs[b + 1] = static_cast<uint16_t>(offs[b] + count[b]);
        for (int s = 0; s < n; s++)
            if (len[s])
                symbols[offs[len[s]]++] = static_cast<uint16_t>(s);
        return true;
    }

    // The next symbol, or -1 for a code that is not in it.
    int Decode(BitReader &br) const
    {
        int code = 0, first = 0, index = 0;
        for (int b = 1; b < 16; b++) {
            code |= br.Bit();
            int c = count[b];
            if (code - first < c)
                return symbols[index + (code - first)];
            index += c;
            first = (first + c) << 1;
            code <<= 1;
            if (br.cut)
                return -1;
        }
        return -1;
    }
};

} // namespace

InflateResult Inflate(const std::string &text, size_t maxout, std::string &out)
{
    out.clear();
    BitReader br{reinterpret_cast<const uint8_t *>(text.data()), text.size()};
    auto fail = [&](InflateResult r) { return br.cut ? INFLATE_CUT : r; };
    for (;;) {
        const bool last = br.Bit();
        const int type = static_cast<int>(br.Bits(2));
        if (br.cut)
            return INFLATE_CUT;
        if (type == 0) {
            br.pos = (br.pos + 7) & ~static_cast<size_t>(7);
            uint32_t len = br.Bits(16), nlen = br.Bits(16);
            if (br.cut)
                return INFLATE_CUT;
            if ((len ^ 0xffff) != nlen)
                return INFLATE_DAMAGED;
            if ((br.pos >> 3) + len > br.n)
                return INFLATE_CUT;
            if (out.size() + len > maxout)
                return INFLATE_TOOBIG;
            out.append(text, br.pos >> 3, len);
            br.pos += (size_t)len * 8;
        } else if (type == 1 || type == 2) {
            Huffman lit, dist;
            uint8_t lens[320] = {};
            if (type == 1) {
                FixedLitLen(lens);
                lit.Build(lens, 288);
                std::fill(lens, lens + 30, 5);
                dist.Build(lens, 30);
            } else {
                const int nlit = static_cast<int>(br.Bits(5)) + 257;
                const int ndist = static_cast<int>(br.Bits(5)) + 1;
                const int ncl = static_cast<int>(br.Bits(4)) + 4;
                if (br.cut)
                    return INFLATE_CUT;
                if (nlit > 286 || ndist > 30)
                    return INFLATE_DAMAGED;
                uint8_t cl[19] = {};
                for (int i = 0; i < ncl; i++)
                    cl[clorder[i]] = static_cast<uint8_t>(br.Bits(3));
                Huffman clh;
                if (!clh.Build(cl, 19))
                    return fail(INFLATE_DAMAGED);
                for (int i = 0; i < nlit + ndist;) {
                    int sym = clh.Decode(br);
                    if (sym < 0)
                        return fail(INFLATE_DAMAGED);
                    if (sym < 16) {
                        lens[i++] = static_cast<uint8_t>(sym);
                        continue;
                    }
                    int rep, value = 0;
                    if (sym == 16) {
                        if (i == 0)
                            return INFLATE_DAMAGED;
                        value = lens[i - 1];
                        rep = 3 + static_cast<int>(br.Bits(2));
                    } else if (sym == 17) {
                        rep = 3 + static_cast<int>(br.Bits(3));
                    } else {
                        rep = 11 + static_cast<int>(br.Bits(7));
                    }
                    if (br.cut)
                        return INFLATE_CUT;
                    if (i + rep > nlit + ndist)
                        return INFLATE_DAMAGED;
                    while (rep-- > 0)
                        lens[i++] = static_cast<uint8_t>(value);
                }
                if (lens[256] == 0 || !lit.Build(lens, nlit) || !dist.Build(lens + nlit, ndist))
                    return INFLATE_DAMAGED;
            }
            for (;;) {
                int sym = lit.Decode(br);
                if (sym < 0)
                    return fail(INFLATE_DAMAGED);
                if (sym < 256) {
                    if (out.size() >= maxout)
                        return INFLATE_TOOBIG;
                    out += static_cast<char>(sym);
                    continue;
                }
                if (sym == 256)
                    break;
                sym -= 257;
                if (sym >= 29)
                    return INFLATE_DAMAGED;
                size_t len = lengthbase[sym] + br.Bits(lengthextra[sym]);
                int d = dist.Decode(br);
                if (d < 0)
                    return fail(INFLATE_DAMAGED);
                if (d >= 30)
                    return INFLATE_DAMAGED;
                size_t back = distbase[d] + br.Bits(distextra[d]);
                if (br.cut)
                    return INFLATE_CUT;
                if (back > out.size())
                    return INFLATE_DAMAGED;
                if (out.size() + len > maxout)
                    return INFLATE_TOOBIG;
                for (size_t k = 0; k < len; k++)
                    out += out[out.size() - back];
            }
        } else {
            return INFLATE_DAMAGED;
        }
        if (last)
            return INFLATE_OK;
    }
}

uint32_t Crc32(const uint8_t *p, size_t n, uint32_t crc)
{
    static uint32_t table[256];
    static bool made;
    if (!made) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; i++)
        crc = table[(crc ^ p[i]) & 255] ^ (crc >> 8);
    return ~crc;
}
