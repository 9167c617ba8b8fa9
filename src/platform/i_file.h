// Files the game and its tools write: whole or not at all, and every
// failure named with its reason. Settings, demos, screenshots, saved games
// and the replay tool's outputs all go through I_WriteOutput.
#pragma once
#include <functional>
#include <string>

// The text with every byte outside printable ASCII, and the backslash,
// written as \xNN: names and lines from files are echoed through this.
std::string I_Printable(const std::string &s);

// Whether path can be written: a device (such as /dev/null) is written in
// place; anything else needs a folder that takes a new file. Empty when it
// can, else why not.
std::string I_CheckOutput(const std::string &path);

// Writes path through write(name), which writes the file called name and
// says whether every write and the close succeeded. A regular file is
// written under a temporary name in the same folder, flushed to the disk and
// renamed into place, so it is never left half written and the old file
// survives any failure; a device is written directly. Empty on success,
// else why not ("can't write PATH: reason").
std::string I_WriteOutput(const std::string &path,
                          const std::function<bool(const std::string &)> &write);

// A write function for I_WriteOutput that writes these bytes.
bool I_WriteBytes(const std::string &path, const std::string &bytes);
