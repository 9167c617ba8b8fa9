// What the replay tool writes, written so that it can be trusted: a file is
// whole or absent, a failed write is an error, and messages stay readable.
#pragma once
#include <cstdint>
#include <string>

// Digits only, no sign or space, at most 4294967295 (the frame counter's range).
bool ParseCount(const std::string &s, uint32_t &out);
