// FNV-1a over bytes: the digest a game's frame and state are compared by,
// between a game and its replay and against the golden files.
#pragma once
#include <cstddef>
#include <cstdint>

inline uint64_t Fnv1a(const void *bytes, size_t n)
{
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
