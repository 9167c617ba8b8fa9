// The desktop keys: which console button each key drives, held to the
// README's Controls table and to what a keyboard table must be.

#include <gtest/gtest.h>

#include <SDL.h>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/i_input.h"

namespace {

std::string Trim(std::string s)
{
    while (!s.empty() && isspace((unsigned char)s.back()))
        s.pop_back();
    size_t b = 0;
    while (b < s.size() && isspace((unsigned char)s[b]))
        b++;
    return s.substr(b);
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

std::vector<std::string> Split(const std::string &s, const std::string &by)
{
    std::vector<std::string> parts;
    size_t from = 0, at;
    while ((at = s.find(by, from)) != std::string::npos) {
        parts.push_back(Trim(s.substr(from, at - from)));
        from = at + by.size();
    }
    parts.push_back(Trim(s.substr(from)));
    return parts;
}

// The README's Controls table: each row's cells by the header's names.
std::vector<std::map<std::string, std::string>> ControlsTable()
{
    std::ifstream in(WIREKEEP_TEST_DIR "/../README.md");
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> header;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            inside = Trim(line) == "## Controls";
            continue;
        }
        line = Trim(line);
        if (!inside || line.size() < 2 || line.front() != '|')
            continue;
        std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), "|");
        if (header.empty()) {
            header = cells;
        } else if (cells[0].find("---") == std::string::npos) {
            std::map<std::string, std::string> row;
            for (size_t i = 0; i < cells.size() && i < header.size(); i++)
                row[header[i]] = cells[i];
            rows.push_back(row);
        }
    }
    return rows;
}

// A key as the table writes it ("Z", "Enter", "=", "keypad +"), or -1.
int KeyWritten(std::string name)
{
    name = Lower(Trim(name));
    if (name == "enter")
        name = "return";
    if (name.rfind("keypad ", 0) == 0)
        name = "[" + Trim(name.substr(7)) + "]";
    return I_KeyFromName(name.c_str());
}

// The keys one cell of the Keyboard column names, each a piece between "or"s;
// a remark in brackets that names no key ("two at once for a diagonal") is
// passed over. "keypad 1-9" is the digits, "arrow keys" the four arrows.
bool KeysWritten(std::string cell, std::vector<int> &keys, std::string &unread)
{
    for (size_t open; (open = cell.find('(')) != std::string::npos;) {
        size_t close = cell.find(')', open);
        if (close == std::string::npos)
            break;
        std::string r = Trim(cell.substr(open + 1, close - open - 1));
        cell.erase(open, close - open + 1);
        std::vector<int> more;
        if (r.rfind("or ", 0) == 0 && KeysWritten(r.substr(3), more, unread))
            keys.insert(keys.end(), more.begin(), more.end());
        unread.clear();
    }
    std::string clean;
    for (char c : cell) {
        if (c == ',')
            clean += " or ";
        else if (c != '`')
            clean += c;
    }
    for (std::string piece : Split(clean, " or ")) {
        piece = Trim(piece);
        if (piece.rfind("or ", 0) == 0)
            piece = Trim(piece.substr(3));
        if (piece.empty())
            continue;
        if (Lower(piece) == "arrow keys") {
            keys.insert(keys.end(), {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT});
        } else if (Lower(piece).rfind("keypad ", 0) == 0 && piece.size() == 10 && piece[8] == '-' &&
                   isdigit((unsigned char)piece[7]) && isdigit((unsigned char)piece[9])) {
            for (char d = piece[7]; d <= piece[9]; d++)
                keys.push_back(KeyWritten(std::string("keypad ") + d));
        } else if (KeyWritten(piece) >= 0) {
            keys.push_back(KeyWritten(piece));
        } else {
            // "= / -": one key for each button of a pair, in order; a
            // "keypad" before the first holds for the second.
            std::vector<std::string> pair = Split(piece, " / ");
            if (pair.size() != 2)
                return unread = piece, false;
            if (Lower(pair[0]).rfind("keypad ", 0) == 0 && Lower(pair[1]).rfind("keypad ", 0) != 0)
                pair[1] = "keypad " + pair[1];
            for (const std::string &p : pair) {
                if (KeyWritten(p) < 0)
                    return unread = piece, false;
                keys.push_back(KeyWritten(p));
            }
        }
    }
    return true;
}

int ButtonNamed(const std::string &name)
{
    for (int b = 0; b < JB_COUNT; b++)
        if (Lower(name) == Lower(i_buttonnames[b]))
            return b;
    return -1;
}

// The direction a keypad digit lies in from its middle, 5, as the console
// names it ("UPLEFT" for 7), or "" for 5 itself.
std::string KeypadDirection(int digit)
{
    int row = (digit - 1) / 3, column = (digit - 1) % 3;
    std::string name = row == 2 ? "UP" : row == 0 ? "DOWN" : "";
    return name + (column == 0 ? "LEFT" : column == 2 ? "RIGHT" : "");
}

// Each key the README's Controls table names drives the button of its row.
TEST(Keys, EachKeyDrivesItsButton)
{
    I_ResetKeys();
    const auto rows = ControlsTable();
    ASSERT_FALSE(rows.empty()) << "README.md has no Controls table";
    std::set<int> described;
    for (const auto &row : rows) {
        ASSERT_TRUE(row.count("Console button") && row.count("Keyboard"))
            << "the Controls table has the columns \"Console button\" and \"Keyboard\"";
        const std::string button = row.at("Console button");
        std::vector<int> keys;
        std::string unread;
        ASSERT_TRUE(KeysWritten(row.at("Keyboard"), keys, unread))
            << "the " << button << " row names a key the test cannot read: " << unread;
        EXPECT_FALSE(keys.empty()) << "the " << button << " row names no key";
        if (button == "D-pad") {
            // Each key drives the direction it points to: the arrows by their
            // names, the keypad's digits by where they lie around 5.
            for (int k : keys) {
                std::string name = I_KeyName(k), want;
                if (name.size() == 3 && name[0] == '[' && isdigit((unsigned char)name[1]))
                    want = KeypadDirection(name[1] - '0');
                else
                    want = Upper(name);
                if (!want.empty() && (ButtonNamed(want) < 0 || ButtonNamed(want) > JB_UPRIGHT)) {
                    ADD_FAILURE() << "the D-pad row names " << name << ", which points nowhere";
                    continue;
                }
                EXPECT_EQ(I_KeyButton(k), ButtonNamed(want)) << "key " << name;
                if (!want.empty())
                    described.insert(ButtonNamed(want));
            }
            continue;
        }
        // "Volume up / down": a pair of buttons, a key written for each.
        std::vector<int> buttons;
        if (Lower(button).rfind("volume", 0) == 0)
            buttons = {JB_VOLUP, JB_VOLDOWN};
        else
            buttons = {ButtonNamed(button)};
        ASSERT_GE(buttons[0], 0) << "no console button is called " << button;
        for (size_t i = 0; i < keys.size(); i++) {
            int want = buttons[buttons.size() == 1 ? 0 : i % buttons.size()];
            EXPECT_EQ(I_KeyButton(keys[i]), want)
                << "the " << button << " row's key " << I_KeyName(keys[i]);
            described.insert(want);
        }
    }
    for (int b = 0; b < JB_COUNT; b++)
        EXPECT_TRUE(described.count(b))
            << "the Controls table gives no key for " << i_buttonnames[b];
}

// What any keyboard table must be: every button driven, no key driving two
// buttons, the desktop's own keys left to the desktop, every key's name
// read back as the same key.
TEST(Keys, TheTableIsOneAKeyboardCanPlay)
{
    I_ResetKeys();
    std::map<int, int> owner;
    for (int b = 0; b < JB_COUNT; b++) {
        int keys[64];
        int n = I_ButtonKeys(b, keys, 64);
        EXPECT_GT(n, 0) << "no key drives " << i_buttonnames[b];
        for (int i = 0; i < n; i++) {
            EXPECT_FALSE(owner.count(keys[i]))
                << I_KeyName(keys[i]) << " drives " << i_buttonnames[owner[keys[i]]] << " and "
                << i_buttonnames[b];
            owner[keys[i]] = b;
            EXPECT_EQ(I_KeyButton(keys[i]), b) << I_KeyName(keys[i]);
            EXPECT_EQ(I_KeyFromName(I_KeyName(keys[i])), keys[i]) << I_KeyName(keys[i]);
        }
    }
    for (int k : {SDLK_F11, SDLK_F12, SDLK_PAUSE})
        EXPECT_EQ(I_KeyButton(k), -1) << SDL_GetKeyName((SDLKey)k) << " is the desktop's own";
}

TEST(Keys, EveryButtonHasAKey)
{
    for (int b = 0; b < JB_COUNT; b++) {
        bool found = false;
        for (int k = 0; k < SDLK_LAST; k++)
            found |= I_KeyButton(k) == b;
        EXPECT_TRUE(found) << "button " << b;
    }
}

TEST(Keys, CodesOutsideTheKeyboardDriveNothing)
{
    for (int k : {-1, (int)SDLK_LAST, (int)SDLK_LAST + 1, 1 << 20})
        EXPECT_EQ(I_KeyButton(k), -1) << k;
}

} // namespace
