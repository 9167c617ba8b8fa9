// Thick lines, rectangle outlines and bitmap text.

#include "raster/draw.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "raster/font.h"
#include "raster/line.h"
#include "raster/screen.h"

char s_textstring[128];
int8_t l_textstring;
uint8_t sfont[32768];
// The same glyphs as bit masks, one per cell row: bit j is column j.
static uint16_t glyphrows[128][16];
// Code 128 stands for every code past 127: a cell without ink.
static const unsigned NOGLYPH = 128;
// Each glyph row's left and right eight columns as byte masks in memory
// order: byte j is 0xFF where column j (of that half) has ink.
static uint64_t halfmask[2][NOGLYPH + 1][16];
// The first and last row with ink of each glyph; 16 and -1 for none.
static int8_t inktop[NOGLYPH + 1], inkbottom[NOGLYPH + 1];

//
// Builds the font bitmap from the glyph art in tables/, and from the bitmap
// the row masks that the text is drawn from.
//
void InitFont()
{
    for (int c = 0; c < 128; c++)
        for (int k = 0; k < 16; k++)
            for (int j = 0; j < 16; j++)
                sfont[(16 * (c / 16) + k) * 256 + 16 * (c % 16) + j] =
                    font_art[c][k][j] == '#' ? 1 : 0;
    for (unsigned c = 0; c <= NOGLYPH; c++) {
        inktop[c] = 16;
        inkbottom[c] = -1;
        for (int k = 0; k < 16; k++) {
            uint16_t m = 0;
            if (c < 128) {
                const uint8_t *row = &sfont[(16 * (c / 16) + k) * 256 + 16 * (c % 16)];
                for (int j = 0; j < 16; j++)
                    if (row[j])
                        m |= (uint16_t)(1u << j);
                glyphrows[c][k] = m;
            }
            // Built as bytes, so that it holds in either byte order.
            for (int half = 0; half < 2; half++) {
                uint8_t b[8];
                for (int j = 0; j < 8; j++)
                    b[j] = (m & (1u << (8 * half + j))) ? 0xFF : 0;
                memcpy(&halfmask[half][c][k], b, 8);
            }
            if (m != 0) {
                if (inktop[c] == 16)
                    inktop[c] = (int8_t)k;
                inkbottom[c] = (int8_t)k;
            }
        }
    }
}

// Colour c into the eight bytes at p where `mask` has bits, the others kept.
static inline void MaskedPut8(uint8_t *p, uint64_t mask, uint64_t colour)
{
    uint64_t v;
    memcpy(&v, p, 8);
    v ^= (v ^ colour) & mask;
    memcpy(p, &v, 8);
}

//
// DrawLine2: the thick line everything in the world is drawn with. Each step
// writes the four edge neighbours of its centre pixel, never the centre, and
// a centre on the outermost rows or columns writes nothing, so no write can
// leave the screen. The start point itself is never a centre.
//
// floor(a / b) and ceil(a / b) for b > 0.
static inline int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

static inline int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

//
// The steps i in 1..n whose coordinate p0 + i * s, taken >> 16, lies in
// lo..hi: one interval, since the coordinate only moves one way. Narrows
// [first, last] to it (empty when first > last).
//
static inline void StepRange(int64_t p0, int32_t s, int lo, int hi, int64_t &first, int64_t &last)
{
    const int64_t a = (int64_t)lo * 65536 - p0, b = ((int64_t)hi + 1) * 65536 - p0;
    // Wanted: a <= i * s < b.
    if (s == 0) {
        if (!(a <= 0 && 0 < b))
            last = first - 1;
        return;
    }
    int64_t from, to;
    if (s > 0) {
        from = CeilDiv(a, s);
        to = CeilDiv(b, s) - 1;
    } else {
        // a <= i * s < b  <=>  -b < i * -s <= -a
        from = FloorDiv(-b, -s) + 1;
        to = FloorDiv(-a, -s);
    }
    if (from > first)
        first = from;
    if (to < last)
        last = to;
}

void DrawLine2Clipped(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    if (x1 < 0 && x2 < 0)
        return;
    if (x1 > 319 && x2 > 319)
        return;
    if (y1 < 0 && y2 < 0)
        return;
    if (y1 > 239 && y2 > 239)
        return;
    if (x1 == x2 && y1 == y2)
        return;

    // The longer axis a, the shorter b, and the last centre line of each.
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xmajor = adx >= ady;
    const int n = xmajor ? adx : ady;
    const int a0 = xmajor ? x1 : y1, b0 = xmajor ? y1 : x1;
    const int da = xmajor ? dx : dy, db = xmajor ? dy : dx;
    const int ahi = xmajor ? 318 : 238, bhi = xmajor ? 238 : 318;
    // Ends up to 65535 apart: the product needs 64 bits, the step fits in 32.
    // Along the longer axis the step is da * 65536 / n = +-65536 exactly.
    const int32_t s = (int32_t)((int64_t)db * 65536 / n);
    const int64_t pb0 = (int64_t)b0 * 65536;

    // Only the steps whose centre lands on 1..318 x 1..238 write anything;
    // the position at step i is the one the running sum reaches there.
    // Along the longer axis the coordinate at step i is a0 plus or minus i,
    // so its range is plain arithmetic. Along the shorter one every centre
    // lies between the ends' (the step is rounded towards zero), so only a
    // line with an end off the centre lines needs its range worked out.
    int64_t first = da > 0 ? 1 - a0 : a0 - ahi, last = da > 0 ? ahi - a0 : a0 - 1;
    if (first < 1)
        first = 1;
    if (last > n)
        last = n;
    if ((unsigned)(b0 - 1) >= (unsigned)bhi || (unsigned)(b0 + db - 1) >= (unsigned)bhi)
        StepRange(pb0, s, 1, bhi, first, last);
    if (first > last)
        return;
    const int64_t pb = pb0 + first * s;
    const int a = (int)(da > 0 ? a0 + first : a0 - first), b = (int)(pb >> 16);
    uint8_t *const p = &scrbuf[xmajor ? b * SCREENWIDTH + a : a * SCREENWIDTH + b];

    // From there the running sum is followed in the pointer (DrawLine2Steps),
    // or a row at a time for a line that stays on a row for long.
    const uint32_t frac = (uint32_t)s << 16, f = (uint32_t)pb << 16;
    const unsigned more = (unsigned)(last - first);
    if (n >= LINE_RUN_STEPS * (db < 0 ? -db : db)) {
        if (xmajor)
            DrawLine2Runs<true>(a, (int32_t)pb, da > 0 ? 1 : -1, s, more, c);
        else
            DrawLine2Runs<false>(a, (int32_t)pb, da > 0 ? 1 : -1, s, more, c);
        return;
    }
    if (xmajor) {
        const ptrdiff_t d0 = (da > 0 ? 1 : -1) + (ptrdiff_t)(s >> 16) * SCREENWIDTH;
        DrawLine2Steps<true>(p, f, frac, d0, more, c);
    } else {
        const ptrdiff_t d0 = (da > 0 ? SCREENWIDTH : -SCREENWIDTH) + (ptrdiff_t)(s >> 16);
        DrawLine2Steps<false>(p, f, frac, d0, more, c);
    }
}

void DrawLine2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    DrawLine2Inline(x1, y1, x2, y2, c);
}

//
// DrawRect: the outline, corners sorted. The runs are linear indices, so a
// column past 319 carries on into the next row; the top-left corner pixel
// itself is never written.
//
void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    int xa = x1 < x2 ? x1 : x2, xb = x1 < x2 ? x2 : x1;
    int ya = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
    auto put = [c](int i) {
        if (i >= 0 && i < SCREENSIZE)
            scrbuf[i] = c;
    };
    // Every write is the same colour, so the horizontal runs may be filled
    // whole: the indices from + 1 .. from + w, the part inside the buffer.
    auto run = [c](int from, int w) {
        int lo = from + 1, hi = from + w;
        if (lo < 0)
            lo = 0;
        if (hi > SCREENSIZE - 1)
            hi = SCREENSIZE - 1;
        if (lo <= hi)
            memset(&scrbuf[lo], c, (size_t)(hi - lo + 1));
    };
    run(ya * SCREENWIDTH + xa, xb - xa);
    run(yb * SCREENWIDTH + xa, xb - xa);
    for (int k = 1; k <= yb - ya; k++) {
        put((ya + k) * SCREENWIDTH + xa);
        put((ya + k) * SCREENWIDTH + xb);
    }
}

//
// s_drawtext: l_textstring glyphs of s_textstring, 16 x 16 cells at an
// 8-pixel advance, so neighbouring cells overlap. Codes 128 to 255 have no
// cell in the font and draw nothing. Every pixel written takes the same
// colour, so the order of the writes does not matter.
//
void s_drawtext(int16_t x, int16_t y, uint8_t c)
{
    // The cell rows on screen.
    const int k0 = y < 0 ? -y : 0, k1 = y > 224 ? 239 - y : 15;
    const uint64_t colour = 0x0101010101010101ull * c;
    const int n = l_textstring;
    if (x >= 0 && x + 8 * n + 7 <= 319) {
        // Every cell on screen, the usual case: eight columns at a time,
        // each block the left half of one glyph and the right half of the
        // one before it, so a row costs one write per glyph, not two.
        unsigned prev = NOGLYPH;
        for (int i = 0; i <= n; i++) {
            const unsigned ch = i < n ? (uint8_t)s_textstring[i] : NOGLYPH;
            const unsigned cur = ch > 127 ? NOGLYPH : ch;
            int top = inktop[cur] < inktop[prev] ? inktop[cur] : inktop[prev];
            int bottom = inkbottom[cur] > inkbottom[prev] ? inkbottom[cur] : inkbottom[prev];
            if (top < k0)
                top = k0;
            if (bottom > k1)
                bottom = k1;
            const uint64_t *left = halfmask[0][cur], *right = halfmask[1][prev];
            int at = (y + top) * SCREENWIDTH + x + 8 * i;
            for (int k = top; k <= bottom; k++, at += SCREENWIDTH)
                MaskedPut8(&scrbuf[at], left[k] | right[k], colour);
            prev = cur;
        }
        return;
    }
    for (int i = 0; i < n; i++) {
        unsigned ch = (uint8_t)s_textstring[i];
        if (ch > 127)
            continue;
        const int left = x + 8 * i;
        if (left > 319 || left < -15)
            continue;
        // The cell columns on screen, as a mask.
        uint32_t cols = 0xFFFF;
        if (left < 0)
            cols &= 0xFFFFu << -left;
        if (left > 304)
            cols &= 0xFFFFu >> (left - 304);
        if (cols == 0xFFFF) {
            // The whole cell is on screen: each row as two blocks of eight.
            for (int k = k0; k <= k1; k++) {
                uint8_t *row = &scrbuf[(y + k) * SCREENWIDTH + left];
                MaskedPut8(row, halfmask[0][ch][k], colour);
                MaskedPut8(row + 8, halfmask[1][ch][k], colour);
            }
            continue;
        }
        for (int k = k0; k <= k1; k++) {
            uint32_t m = glyphrows[ch][k] & cols;
            const int row = (y + k) * SCREENWIDTH + left;
            while (m) {
                scrbuf[row + __builtin_ctz(m)] = c;
                m &= m - 1;
            }
        }
    }
}

// True when fmt holds only plain text and the conversions %s and %i.
static bool PlainFormat(const char *fmt)
{
    for (const char *p = fmt; *p; p++) {
        if (*p != '%')
            continue;
        p++;
        if (*p != 's' && *p != 'i')
            return false;
    }
    return true;
}

//
// TextPrintf: the text buffer as vsnprintf into 128 bytes leaves it, and the
// length cut at 127. Every format the game uses is plain text with %s and %i,
// which are written here: vsnprintf costs more than the rest of the text
// drawing. Any other format still goes to vsnprintf.
//
void TextPrintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    if (!PlainFormat(fmt)) {
        int n = vsnprintf(s_textstring, sizeof(s_textstring), fmt, ap);
        va_end(ap);
        if (n < 0)
            n = 0;
        if (n > 127)
            n = 127;
        l_textstring = (int8_t)n;
        return;
    }
    // Only the first 127 characters are kept, as vsnprintf keeps them.
    int n = 0;
    auto put = [&n](char ch) {
        if (n < 127)
            s_textstring[n++] = ch;
    };
    for (const char *p = fmt; *p; p++) {
        if (*p != '%') {
            put(*p);
            continue;
        }
        p++;
        if (*p == 's') {
            const char *s = va_arg(ap, const char *);
            if (s == nullptr)
                s = "(null)"; // what the C library prints for it
            for (; *s && n < 127; s++)
                put(*s);
        } else {
            const int v = va_arg(ap, int);
            // The magnitude as unsigned, so that INT_MIN has one too.
            unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
            char digits[10];
            int d = 0;
            do {
                digits[d++] = (char)('0' + u % 10);
                u /= 10;
            } while (u != 0);
            if (v < 0)
                put('-');
            while (d > 0)
                put(digits[--d]);
        }
    }
    va_end(ap);
    s_textstring[n] = 0;
    l_textstring = (int8_t)n;
}
