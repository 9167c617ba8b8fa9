// What the replay tool writes, written so that it can be trusted: a file is
// whole or absent, a failed write is an error, and messages stay readable.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Digits only, no sign or space, at most 4294967295 (the frame counter's range).
bool ParseCount(const std::string &s, uint32_t &out);

// The text with every byte outside printable ASCII, and the backslash,
// written as \xNN.
std::string Printable(const std::string &s);

// Whether the tool can write path: a device (such as /dev/null) is written
// in place; anything else needs a folder that takes a new file. Empty when
// it can, else why not.
std::string CheckOutput(const std::string &path);

// Writes path through write(name), which writes the file called name and
// says whether every write and the close succeeded. A regular file is
// written under a temporary name in the same folder and renamed into place,
// so it is never left half written; a device is written directly. Empty on
// success, else why not.
std::string WriteOutput(const std::string &path,
                        const std::function<bool(const std::string &)> &write);

// A write function for WriteOutput that writes these bytes.
bool WriteBytes(const std::string &path, const std::string &bytes);
