// The null platform's PNG writer, for the replay tool where libpng is not at
// hand (the replay tool built for node): a palette-indexed PNG like the
// desktop's, its picture data stored without compression (deflate's stored
// blocks), which keeps the writer short. The pixels are the same as the
// desktop's; the bytes are not.

#include "platform/i_video.h"

#include <cstdio>
#include <vector>

static uint32_t Crc32(const uint8_t *p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

static void Put32(std::vector<uint8_t> &v, uint32_t x)
{
    v.push_back(x >> 24);
    v.push_back(x >> 16);
    v.push_back(x >> 8);
    v.push_back(x);
}

static void Chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data)
{
    Put32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc32(body.data(), body.size()));
}

bool I_WritePNG(const char *path, const uint8_t *pixels, int w, int h, const uint8_t *rgb)
{
    std::vector<uint8_t> raw;
    raw.reserve((size_t)h * (1 + w));
    for (int y = 0; y < h; y++) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), pixels + (size_t)y * w, pixels + (size_t)(y + 1) * w);
    }

    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t n = raw.size() - pos;
        if (n > 65535)
            n = 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(n & 0xFF);
        z.push_back(n >> 8);
        z.push_back(~n & 0xFF);
        z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0}); // 8-bit palette indices
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "PLTE", std::vector<uint8_t>(rgb, rgb + 768));
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});

    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    return fclose(f) == 0 && ok;
}
