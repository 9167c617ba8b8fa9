// Replay scripts: lines of "N NAME..." holding the named controls down for N polls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptStep {
    int polls;         // how many polls this line lasts
    uint32_t buttons;  // bit n: the console's joystick button n is down
};

struct Script {
    std::vector<ScriptStep> steps;
    size_t step = 0;   // the line being played
    int used = 0;      // polls already taken from it

    // The 18 buttons for the next poll; after the last line every control is up.
    void Next(uint8_t buttons[18]);
};

// Parses a script. On a bad line returns false with a message naming the line.
bool ParseScript(const std::string &text, Script &out, std::string &error);
// Reads and parses a script file: a regular file of at most 16 MB.
bool LoadScript(const std::string &path, Script &out, std::string &error);
constexpr size_t MAXSCRIPTBYTES = 16u << 20;
// The joystick button number of a control name, or -1.
int ControlButton(const std::string &name);
