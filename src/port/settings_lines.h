// The settings file's lines: the one reader, and the editor that changes a
// setting's line and keeps every other line, comment and blank as it was.
// The desktop, the handheld and the page share them, so that what a line
// sets is read the same wherever it is read or rewritten.
#pragma once
#include "port/settings.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using I_SettingChanges = std::vector<std::pair<std::string, std::string>>;

// The blanks around a name or a value: space, tab and a Windows line end.
inline std::string I_TrimSetting(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\v\f"), b = s.find_last_not_of(" \t\r\v\f");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Where a comment after the line's value begins: at the first '#' or ';'
// after the '=' (no key's name holds either), or npos.
inline size_t I_CommentStart(const std::string &line)
{
    size_t eq = line.find_first_of("=:");
    return eq == std::string::npos ? eq : line.find_first_of("#;", eq + 1);
}

//
// One line of the file: "name = value" (or "name: value"), a comment after
// the value cut off, '#' as well as ';', as the file's own header says. The
// file has no sections. A byte order mark before a line is skipped.
//
struct I_SettingLine {
    enum Kind { NOTHING, SETTING, SECTION, NOTSET } kind; // NOTHING: a blank or a comment
    std::string name, value;
};

inline I_SettingLine I_ReadSettingLine(const std::string &line)
{
    std::string t = I_TrimSetting(line.compare(0, 3, "\xef\xbb\xbf") ? line : line.substr(3));
    if (t.empty() || t[0] == '#' || t[0] == ';')
        return {I_SettingLine::NOTHING, "", ""};
    if (t[0] == '[')
        return {I_SettingLine::SECTION, "", ""};
    if (size_t c = I_CommentStart(t); c != std::string::npos)
        t = I_TrimSetting(t.substr(0, c));
    size_t eq = t.find_first_of("=:");
    if (eq == std::string::npos)
        return {I_SettingLine::NOTSET, "", ""};
    return {I_SettingLine::SETTING, I_TrimSetting(t.substr(0, eq)),
            I_TrimSetting(t.substr(eq + 1))};
}

// A whole number from lo to hi, the whole string.
inline bool I_ParseNumber(const std::string &s, int lo, int hi, int &out)
{
    if (s.empty() || s.find('\0') != std::string::npos)
        return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(s.c_str(), &end, 10);
    if (*end || errno || v < lo || v > hi)
        return false;
    out = (int)v;
    return true;
}

// The table's row of that name, but the keys' (whose names are key_ and a
// button's), or null.
inline const I_Setting *I_FindSetting(const std::string &name)
{
    for (const I_Setting &d : i_settingtable)
        if (d.type != I_KEYS && name == d.name)
            return &d;
    return nullptr;
}

inline int I_SettingValue(const I_Setting &d, const I_Settings &s)
{
    return d.game ? s.game.*(d.game) : s.*(d.port);
}

// A setting's value from its line; false, with the reason, when the value
// cannot be used (the setting then keeps what it had).
inline bool I_SetSetting(const I_Setting &d, I_Settings &s, const std::string &value,
                         std::string &problem)
{
    if (I_ParseNumber(value, d.lo, d.hi, I_SettingValue(d, s)))
        return true;
    problem = "bad value '" + value + "' for " + d.name + " (" + std::to_string(d.lo) + " to " +
              std::to_string(d.hi) + ")";
    return false;
}

// The settings but the keys whose value differs from before to after, as
// "name", "value" pairs; a value outside its range (a game option the game
// keeps its own, -1) is no change.
inline I_SettingChanges I_ChangedSettings(const I_Settings &before, const I_Settings &after)
{
    I_SettingChanges changes;
    for (const I_Setting &d : i_settingtable) {
        if (d.type == I_KEYS)
            continue;
        int v = I_SettingValue(d, after);
        if (v >= d.lo && v <= d.hi && v != I_SettingValue(d, before))
            changes.push_back({d.name, std::to_string(v)});
    }
    return changes;
}

// The name a line of the file sets, or "".
inline std::string I_SettingLineName(const std::string &line)
{
    I_SettingLine l = I_ReadSettingLine(line);
    return l.kind == I_SettingLine::SETTING ? l.name : "";
}

// That comment, with the blanks before it, or "".
inline std::string I_SettingLineComment(const std::string &line)
{
    size_t at = I_CommentStart(line);
    if (at == std::string::npos)
        return "";
    size_t blanks = line.find_last_not_of(" \t", at - 1);
    return line.substr(blanks == std::string::npos ? at : blanks + 1);
}

//
// The file's text with only the given settings changed: the last line that
// sets each one (the one that counts) gets the new value and keeps its
// comment; a setting no line sets is added at the end. Comments, blank
// lines, unknown names, bad lines and the order all stay as they were.
//
inline std::string I_EditSettings(const std::string &text, const I_SettingChanges &changes)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    for (const auto &[name, value] : changes) {
        std::string line = name + " =" + (value.empty() ? "" : " " + value);
        size_t i = lines.size();
        while (i > 0 && I_SettingLineName(lines[i - 1]) != name)
            i--;
        if (i > 0) {
            std::string &old = lines[i - 1];
            bool cr = !old.empty() && old.back() == '\r';
            old = line + I_SettingLineComment(cr ? old.substr(0, old.size() - 1) : old) +
                  (cr ? "\r" : "");
        } else {
            lines.push_back(line);
        }
    }
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}
