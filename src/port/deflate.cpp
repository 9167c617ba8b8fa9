// Deflate and inflate, after RFC 1951. The compressor finds matches as zlib's
// best level does (hash chains over a 32 KB window, a match taken only when
// the next byte does not begin a longer one) and writes each block with the
// smaller of the fixed codes and its own; every choice is made by a total
// order, so that every build writes the same bytes.

#include "port/deflate.h"

#include <algorithm>
#include <queue>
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
// Huffman code lengths of at most limit bits for the frequencies. Ties are
// broken by node number, so that the tree is the same whatever the heap's
// own order. A code that would be too long halves the frequencies and tries
// again. Fewer than two symbols used get two codes of one bit, a complete
// code that every inflater takes.
//
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq, int limit)
{
    const size_t n = freq.size();
    std::vector<uint8_t> len(n, 0);
    int used = 0;
    for (uint32_t f : freq)
        used += f > 0;
    for (size_t s = 0; used < 2 && s < n; s++) {
        if (freq[s] == 0) {
            freq[s] = 1;
            used++;
        }
    }
    for (;;) {
        using Node = std::pair<uint64_t, uint32_t>; // weight, node number
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
        std::vector<int32_t> parent(2 * n, -1);
        for (size_t s = 0; s < n; s++)
            if (freq[s] > 0)
                heap.push({freq[s], static_cast<uint32_t>(s)});
        uint32_t next = static_cast<uint32_t>(n);
        while (heap.size() > 1) {
            Node a = heap.top();
            heap.pop();
            Node b = heap.top();
            heap.pop();
            parent[a.second] = static_cast<int32_t>(next);
            parent[b.second] = static_cast<int32_t>(next);
            heap.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (size_t s = 0; s < n; s++) {
            if (freq[s] == 0) {
                len[s] = 0;
                continue;
            }
            int d = 0;
            for (int32_t p = parent[s]; p >= 0; p = parent[p])
                d++;
            len[s] = static_cast<uint8_t>(d);
            longest = std::max(longest, d);
        }
        if (longest <= limit)
            return len;
        for (uint32_t &f : freq)
            if (f > 0)
                f = (f >> 1) | 1;
    }
}

// The canonical codes of a set of lengths (RFC 1951, 3.2.2).
std::vector<uint16_t> Codes(const std::vector<uint8_t> &len)
{
    uint16_t count[16] = {}, next[16] = {};
    for (uint8_t l : len)
        count[l]++;
    count[0] = 0;
    uint16_t code = 0;
    for (int b = 1; b < 16; b++) {
        code = static_cast<uint16_t>((code + count[b - 1]) << 1);
        next[b] = code;
    }
    std::vector<uint16_t> codes(len.size(), 0);
    for (size_t s = 0; s < len.size(); s++)
        if (len[s])
            codes[s] = next[len[s]]++;
    return codes;
}

// The lengths of both codes as runs of the code length code: each entry a
// symbol 0-18 and its extra bits.
std::vector<std::pair<uint8_t, uint8_t>> LengthRuns(const std::vector<uint8_t> &all)
{
    std::vector<std::pair<uint8_t, uint8_t>> runs;
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j] == all[i])
            j++;
        size_t run = j - i;
        if (all[i] == 0) {
            while (run >= 11) {
                size_t k = std::min<size_t>(run, 138);
                runs.push_back({18, static_cast<uint8_t>(k - 11)});
                run -= k;
            }
            if (run >= 3) {
                runs.push_back({17, static_cast<uint8_t>(run - 3)});
                run = 0;
            }
            while (run-- > 0)
                runs.push_back({0, 0});
        } else {
            runs.push_back({all[i], 0});
            run--;
            while (run >= 3) {
                size_t k = std::min<size_t>(run, 6);
                runs.push_back({16, static_cast<uint8_t>(k - 3)});
                run -= k;
            }
            while (run-- > 0)
                runs.push_back({all[i], 0});
        }
        i = j;
    }
    return runs;
}

const uint8_t runextra[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

std::vector<uint8_t> FixedLitLen()
{
    std::vector<uint8_t> len(288);
    for (int s = 0; s < 288; s++)
        len[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return len;
}

// One block of symbols (the end-of-block code added here), in whichever of
// the fixed codes and its own costs fewer bits.
void WriteBlock(BitWriter &bw, const std::vector<Symbol> &syms, bool last)
{
    std::vector<uint32_t> lf(286, 0), df(30, 0);
    for (const Symbol &s : syms) {
        if (s.dist == 0) {
            lf[s.litlen]++;
        } else {
            lf[257 + LengthCode(s.litlen)]++;
            df[DistCode(s.dist)]++;
        }
    }
    lf[256] = 1;

    std::vector<uint8_t> ll = CodeLengths(lf, 15), dl = CodeLengths(df, 15);
    size_t nlit = 286, ndist = 30;
    while (nlit > 257 && ll[nlit - 1] == 0)
        nlit--;
    while (ndist > 1 && dl[ndist - 1] == 0)
        ndist--;
    std::vector<uint8_t> all(ll.begin(), ll.begin() + nlit);
    all.insert(all.end(), dl.begin(), dl.begin() + ndist);
    std::vector<std::pair<uint8_t, uint8_t>> runs = LengthRuns(all);
    std::vector<uint32_t> cf(19, 0);
    for (auto &r : runs)
        cf[r.first]++;
    std::vector<uint8_t> cl = CodeLengths(cf, 7);
    size_t ncl = 19;
    while (ncl > 4 && cl[clorder[ncl - 1]] == 0)
        ncl--;

    // The cost of each form, in bits.
    const std::vector<uint8_t> fl = FixedLitLen();
    uint64_t fixedbits = 3, ownbits = 3 + 5 + 5 + 4 + 3 * ncl;
    for (auto &r : runs)
        ownbits += cl[r.first] + runextra[r.first];
    for (size_t s = 0; s < 286; s++) {
        fixedbits += (uint64_t)lf[s] * fl[s];
        ownbits += (uint64_t)lf[s] * ll[s];
    }
    for (size_t s = 0; s < 30; s++) {
        fixedbits += (uint64_t)df[s] * 5;
        ownbits += (uint64_t)df[s] * dl[s];
    }
    for (int c = 0; c < 29; c++) {
        fixedbits += (uint64_t)lf[257 + c] * lengthextra[c];
        ownbits += (uint64_t)lf[257 + c] * lengthextra[c];
    }
    for (int c = 0; c < 30; c++) {
        fixedbits += (uint64_t)df[c] * distextra[c];
        ownbits += (uint64_t)df[c] * distextra[c];
    }

    std::vector<uint8_t> litlen = ll, distlen = dl;
    bw.Put(last ? 1 : 0, 1);
    if (fixedbits <= ownbits) {
        bw.Put(1, 2);
        litlen = fl;
        distlen.assign(30, 5);
    } else {
        bw.Put(2, 2);
        bw.Put(static_cast<uint32_t>(nlit - 257), 5);
        bw.Put(static_cast<uint32_t>(ndist - 1), 5);
        bw.Put(static_cast<uint32_t>(ncl - 4), 4);
        for (size_t i = 0; i < ncl; i++)
            bw.Put(cl[clorder[i]], 3);
        std::vector<uint16_t> cc = Codes(cl);
        for (auto &r : runs) {
            bw.Code(cc[r.first], cl[r.first]);
            if (runextra[r.first])
                bw.Put(r.second, runextra[r.first]);
        }
    }
    std::vector<uint16_t> lc = Codes(litlen), dc = Codes(distlen);
    for (const Symbol &s : syms) {
        if (s.dist == 0) {
            bw.Code(lc[s.litlen], litlen[s.litlen]);
            continue;
        }
        int c = LengthCode(s.litlen);
        bw.Code(lc[257 + c], litlen[257 + c]);
        if (lengthextra[c])
            bw.Put(s.litlen - lengthbase[c], lengthextra[c]);
        int d = DistCode(s.dist);
        bw.Code(dc[d], distlen[d]);
        if (distextra[d])
            bw.Put(s.dist - distbase[d], distextra[d]);
    }
    bw.Code(lc[256], litlen[256]);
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
    std::vector<uint16_t> symbols;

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
        symbols.assign(n, 0);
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
                std::vector<uint8_t> fl = FixedLitLen();
                lit.Build(fl.data(), 288);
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
