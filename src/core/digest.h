// FrameHash: the game's own 64-bit hash of bytes, the digest a game's frame
// and state are compared by, between a game and its replay and against the
// golden files in tests/replays/.
//
// It takes FNV-1a's step, each byte xored in and then the whole multiplied
// by the 64-bit FNV prime 1099511628211, from the start value
// 1469598103934665603. That start is one digit short of FNV's offset basis
// (14695981039346656037), so this is not FNV-1a and no FNV tool gives its
// values; it stays as it is, since every golden digest was made with it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint64_t FRAMEHASH_START = 1469598103934665603ull;
constexpr uint64_t FRAMEHASH_PRIME = 1099511628211ull;

inline uint64_t FrameHash(const void *bytes, size_t n)
{
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    uint64_t h = FRAMEHASH_START;
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= FRAMEHASH_PRIME;
    }
    return h;
}
