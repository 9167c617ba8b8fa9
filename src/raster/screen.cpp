// The frame buffer, palette, shade tables, the per-frame clear or fade and DarkRect.

#include "raster/screen.h"
#include "platform/i_video.h"

#include <cstring>

// The platform shows the frame as the game draws it, byte for byte.
static_assert(int(SCREENWIDTH) == int(I_FRAMEW) && int(SCREENHEIGHT) == int(I_FRAMEH));

uint8_t scrbuf[SCREENSIZE];
int32_t color[16];
uint8_t palette[768];
uint8_t screenblend = 1;

// The sixteen CGA text colours.
static const int32_t basecolors[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

//
// InitPalette: each row of sixteen is the row above it times 8/10, rounded
// down, so the rounding accumulates from row to row.
//
void InitPalette()
{
    for (int c = 0; c < 16; c++) {
        color[c] = basecolors[c];
        palette[3 * c + 0] = (color[c] >> 16) & 0xFF;
        palette[3 * c + 1] = (color[c] >> 8) & 0xFF;
        palette[3 * c + 2] = color[c] & 0xFF;
    }
    for (int i = 16; i < 256; i++)
        for (int ch = 0; ch < 3; ch++)
            palette[3 * i + ch] = palette[3 * (i - 16) + ch] * 8 / 10;
}

// On x86-64 Linux with GCC, the fade and the darkening are compiled twice,
// once for AVX2's 32-byte vectors and once for the baseline, and the loader
// picks the copy the CPU can run. Other targets (ARM, the browser, clang's
// fuzzing build) have the one plain copy.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

// One shade step on every pixel: vector code, unrolled, for fewer
// instructions for the loop's own count and jump.
VECTOR_CLONES static void Fade()
{
#pragma GCC unroll 4
    for (int i = 0; i < SCREENSIZE; i++)
        scrbuf[i] = ShadeStep(scrbuf[i]);
}

//
// PostRender: the start of every frame's picture. With screen blending the
// last frame fades by one shade step instead of being cleared, which leaves
// trails.
//
void PostRender()
{
    if (screenblend)
        Fade();
    else
        memset(scrbuf, 0, sizeof(scrbuf));
}

// -1: no flash this frame. Set and spent within one frame, so it is never
// carried from one frame to the next.
static int32_t flashcolour = -1;

void FlashScreen(uint8_t c)
{
    flashcolour = c;
}

void DrawFlash()
{
    if (flashcolour >= 0)
        memset(scrbuf, flashcolour, sizeof(scrbuf));
    flashcolour = -1;
}

// Sixteen and thirty-two bytes as one value: GCC and clang compile their
// operations to the target's vectors, two halves where its vectors are
// narrower, or scalar code where it has none.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));

// ShadeStep3 on every byte (screen.h has the arithmetic). Taken by
// reference: a 32-byte vector passed by value would need AVX's calling
// convention.
template <class V> static inline void ShadeStep3All(V &v)
{
    const V cap = (v & 15) | 192;
    v = (v < cap ? v : cap) + 48;
}

//
// Three shade steps on the n >= 1 bytes at p, each from its value before the
// span: blocks that overlap are both read before either is written. Always
// inlined, so that each copy of its callers has it in that copy's vectors.
//
[[gnu::always_inline]] static inline void DarkSpan(uint8_t *p, int n)
{
    if (n < 16) {
        for (int i = 0; i < n; i++)
            p[i] = ShadeStep3(p[i]);
        return;
    }
    if (n < 32) {
        Bytes16 head, tail;
        memcpy(&head, p, 16);
        memcpy(&tail, p + n - 16, 16);
        ShadeStep3All(head);
        ShadeStep3All(tail);
        memcpy(p, &head, 16);
        memcpy(p + n - 16, &tail, 16);
        return;
    }
    // Whole blocks end at the span's end; the first block, read before
    // them, covers the odd bytes at the start and overlaps the next.
    Bytes32 head;
    memcpy(&head, p, 32);
    ShadeStep3All(head);
    for (int i = n % 32; i < n; i += 32) {
        Bytes32 v;
        memcpy(&v, p + i, 32);
        ShadeStep3All(v);
        memcpy(p + i, &v, 32);
    }
    memcpy(p, &head, 32);
}

// The linear indices from..to inclusive, the part inside the buffer.
[[gnu::always_inline]] static inline void DarkIndices(int from, int to)
{
    if (from < 0)
        from = 0;
    if (to > SCREENSIZE - 1)
        to = SCREENSIZE - 1;
    if (from <= to)
        DarkSpan(&scrbuf[from], to - from + 1);
}

VECTOR_CLONES void DarkRun(int from, int to)
{
    DarkIndices(from, to);
}

//
// DarkRect: inclusive bounds, not sorted. Columns are not clipped on their
// own: x = 320 reaches the first pixel of the next row, as the title panels
// rely on. Only indices outside the buffer are skipped. Each row is one run
// of linear indices, so a run wider than the screen overlaps the next row's
// and those pixels are darkened once per run, in row order, as they always
// were.
//
VECTOR_CLONES void DarkRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    if (x1 > x2)
        return;
    for (int y = y1; y <= y2; y++) {
        const int from = y * SCREENWIDTH + x1, to = y * SCREENWIDTH + x2;
        // Rows above the buffer come first and rows below it last.
        if (to < 0)
            continue;
        if (from > SCREENSIZE - 1)
            break;
        DarkIndices(from, to);
    }
}
