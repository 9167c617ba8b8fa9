// The replay tool's outputs and messages.

#include "output.h"

#include <cerrno>

// Rejects an empty string and any non-digit, including signs and spaces.
bool ParseCount(const std::string &s, uint32_t &out)
{
    if (s.empty())
        return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        // Checked after every digit, so v never overflows; "4294967296" fails on its last digit.
        if (v > UINT32_MAX)
            return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}
