// Replay scripts: the polls of a game as text, for the replay tool, demos and playback.

#include "port/script.h"
#include "platform/i_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/i_file.h"

int ControlButton(const std::string &name)
{
    for (int i = 0; i < JB_COUNT; i++)
        if (name == i_buttonnames[i])
            return i;
    return -1;
}

//
// A count is digits only, at most MAXPOLLSPERLINE: no sign, and nothing
// that could overflow on the way.
//
static bool ParsePolls(const std::string &word, int &out)
{
    if (word.empty() || word.size() > 9)
        return false;
    long n = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n > MAXPOLLSPERLINE)
        return false;
    out = static_cast<int>(n);
    return true;
}

// Eight hex digits, as a recorded demo writes its kept game's checksum; in
// either case, as a person or another tool may copy it.
static bool ParseCRC(const std::string &word, uint32_t &out)
{
    if (word.size() != 8)
        return false;
    out = 0;
    for (char c : word) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0)
            return false;
        out = out << 4 | (uint32_t)d;
    }
    return true;
}

//
// A directive line: its names with their values, up to a '#' that starts a
// comment as it does on any line. A name given twice, on one line or two,
// is refused: which of the two was meant cannot be known.
//
static bool ParseDirective(const std::string &line, Script &script, std::vector<std::string> &seen,
                           std::string &error)
{
    I_GameOptions &o = script.options;
    std::string text = line.substr(2);
    text.erase(std::min(text.find('#'), text.size()));
    std::istringstream words(text);
    std::string name, value;
    while (words >> name) {
        for (const std::string &n : seen) {
            if (n == name) {
                error = name + " is given twice";
                return false;
            }
        }
        seen.push_back(name);
        if (name == "snapshot") {
            if (!(words >> value) || !ParseCRC(value, script.keptgamecrc)) {
                error = "snapshot wants the checksum of a kept game, eight hex digits";
                return false;
            }
            script.fromkeptgame = true;
            continue;
        }
        const I_OptionField *opt = nullptr;
        for (const I_OptionField &n : i_optionfields)
            if (name == n.name)
                opt = &n;
        if (!opt) {
            error = "unknown option '" + name + "'";
            return false;
        }
        char *end = nullptr;
        long v = (words >> value) ? strtol(value.c_str(), &end, 10) : -1;
        if (value.empty() || *end != 0 || v < opt->lo || v > opt->hi) {
            error = "option " + name + " wants " + std::to_string(opt->lo) + " to " +
                    std::to_string(opt->hi);
            return false;
        }
        o.*(opt->field) = static_cast<int>(v);
        value.clear();
    }
    return true;
}

bool ParseScript(const std::string &text, Script &out, std::string &error)
{
    out = Script();
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    std::vector<std::string> directives; // the names given so far
    while (std::getline(in, line)) {
        lineno++;
        // A NUL would end the line early for anything that reads it as text.
        if (line.find('\0') != std::string::npos) {
            error = "line " + std::to_string(lineno) + ": a NUL byte";
            return false;
        }
        if (line.rfind("#!", 0) == 0) {
            std::string why;
            if (!out.steps.empty())
                why = "options come before the first polls";
            else
                ParseDirective(line, out, directives, why);
            if (!why.empty()) {
                error = "line " + std::to_string(lineno) + ": " + why;
                return false;
            }
            continue;
        }
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        ScriptStep step = {0, 0};
        if (!ParsePolls(word, step.polls)) {
            error = "line " + std::to_string(lineno) + ": expected a count of polls, got '" + word +
                    "'";
            return false;
        }
        while (words >> word) {
            int b = ControlButton(word);
            if (b < 0) {
                error = "line " + std::to_string(lineno) + ": unknown control '" + word + "'";
                return false;
            }
            step.buttons |= 1u << b;
        }
        out.steps.push_back(step);
    }
    return true;
}

//
// A script is read whole, through the same check as every file the game
// reads: a regular file (never a pipe that would hold the reader up, nor a
// device without end) of at most 16 MB.
//
bool LoadScript(const std::string &path, Script &out, std::string &error)
{
    std::string text;
    std::string why = I_ReadInput(path, MAXSCRIPTBYTES, text);
    if (!why.empty()) {
        error = why.rfind("can't read ", 0) == 0 ? "can't read script " + why.substr(11)
                                                 : "script " + why;
        return false;
    }
    if (!ParseScript(text, out, error)) {
        error = "script " + path + " " + error;
        return false;
    }
    return true;
}

void Script::Skip(uint64_t polls)
{
    while (polls > 0 && step < steps.size()) {
        uint64_t left = (uint64_t)(steps[step].polls - used);
        if (polls < left) {
            used += (int)polls;
            return;
        }
        polls -= left;
        step++;
        used = 0;
    }
}

void Script::Next(uint8_t buttons[JB_COUNT])
{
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

std::string ScriptContinueProblem(const Script &script, const std::string &scriptpath,
                                  const std::string &keptgamepath, uint32_t crc)
{
    if (!script.fromkeptgame)
        return "script " + scriptpath +
               " starts a new game (it has no \"#! snapshot\" line): play it without --continue";
    if (crc != script.keptgamecrc)
        return keptgamepath + " is not the kept game the script goes on from";
    return "";
}

std::string ScriptOptionsLine(const I_GameOptions &o)
{
    std::string line = "#!";
    for (const I_OptionField &n : i_optionfields)
        if (o.*(n.field) >= 0)
            line += std::string(" ") + n.name + " " + std::to_string(o.*(n.field));
    return line + "\n";
}

std::string ScriptKeptGameLine(uint32_t crc)
{
    char line[32];
    snprintf(line, sizeof(line), "#! snapshot %08x\n", crc);
    return line;
}

std::string ScriptFramesBefore(uint32_t frames)
{
    std::string text;
    for (uint32_t left = frames; left > 0;) {
        const uint32_t n = left < (uint32_t)MAXPOLLSPERLINE ? left : (uint32_t)MAXPOLLSPERLINE;
        text += std::to_string(n) + " # the frames before it\n";
        left -= n;
    }
    return text;
}

void ScriptRecorder::Poll(const uint8_t buttons[JB_COUNT])
{
    uint32_t now = 0;
    for (int i = 0; i < 18; i++)
        if (buttons[i])
            now |= 1u << i;
    if (polls > 0 && (now != down || polls == MAXPOLLSPERLINE)) {
        Finish();
        polls = 0;
    }
    down = now;
    polls++;
}

std::string ScriptRecorder::Finish()
{
    if (polls > 0) {
        text += std::to_string(polls);
        for (int i = 0; i < 18; i++)
            if ((down >> i) & 1)
                text += std::string(" ") + i_buttonnames[i];
        text += "\n";
        polls = 0;
    }
    return text;
}
