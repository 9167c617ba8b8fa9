// Replay scripts.

#include "script.h"

#include <cstdlib>
#include <sstream>

// The index is the button's bit in ScriptStep::buttons, so "A" sets bit 12.
static const char *const controlnames[18] = {
    "UP", "UPLEFT", "LEFT", "DOWNLEFT", "DOWN", "DOWNRIGHT", "RIGHT", "UPRIGHT",
    "START", "SELECT", "L", "R", "A", "B", "X", "Y", "VOLUP", "VOLDOWN",
};

int ControlButton(const std::string &name)
{
    for (int i = 0; i < 18; i++)
        if (name == controlnames[i])
            return i;
    return -1;
}

bool ParseScript(const std::string &text, Script &out, std::string &error)
{
    out = Script();
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        lineno++;
        // Text from '#' on is a comment, and a line left blank makes no step.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        char *end = nullptr;
        long n = strtol(word.c_str(), &end, 10);
        // strtol stops at the first non-digit, so "3x" leaves end on 'x' and is refused; a count
        // of 0 is accepted.
        if (*end != 0 || word.empty() || n < 0 || n > 100000000) {
            error = "line " + std::to_string(lineno) + ": expected a count of polls, got '" + word + "'";
            return false;
        }
        ScriptStep step = {static_cast<int>(n), 0};
        while (words >> word) {
            int b = ControlButton(word);
            if (b < 0) {
                error = "line " + std::to_string(lineno) + ": unknown control '" + word + "'";
                return false;
            }
            // A name given twice sets the same bit again.
            step.buttons |= 1u << b;
        }
        out.steps.push_back(step);
    }
    return true;
}

void Script::Next(uint8_t buttons[18])
{
    // Skips every used-up line before taking a poll, so 0-count lines are passed over; with "2 A"
    // then "1 B", polls give A, A, B, then all up.
    while (step < steps.size() && used >= steps[step].polls) {
        step++;
        used = 0;
    }
    uint32_t down = 0;
    if (step < steps.size()) {
        down = steps[step].buttons;
        used++;
    }
    for (int i = 0; i < 18; i++)
        buttons[i] = (down >> i) & 1;
}
