// The end screen, mode 6, and the screen of a failure that ends the program.

#include "game/game.h"

#include <cstring>

#include "core/input.h"
#include "core/state.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "raster/draw.h"
#include "raster/screen.h"

//
// EndScreen: the quitting button may still be held when it comes up; only a
// fresh press with nothing held from before ends the game.
//
void EndScreen()
{
    if ((count / 20) % 2 == 0) {
        TextPrintf("THANKS FOR PLAYING");
        s_drawtext(80, 120, 15);
    }
    TextPrintf("PRESS ANY KEY TO EXIT...");
    s_drawtext(120, 222, 15);
    // The third line of the end screen has always been empty.
    DrawRect(0, 0, 320, 30, 15);
    DrawRect(60, 100, 260, 150, 15);
    if (buttonpressed == 1)
        GameLoopEnabled = 0;
}

std::vector<std::string> WrapText(const std::string &text, size_t columns)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (word.size() > columns) {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        if (word.empty())
            continue;
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

//
// ShowFailure: the frame cleared, a heading in light red and the lines in
// white, 38 columns from x 8, as many as fit below the heading.
//
void ShowFailure(const std::vector<std::string> &lines, int holdms)
{
    memset(scrbuf, 0, sizeof(scrbuf));
    TextPrintf("WIREKEEP HAS STOPPED");
    s_drawtext(80, 32, 12);
    int16_t y = 72;
    for (const std::string &text : lines) {
        for (const std::string &line : WrapText(text, 38)) {
            if (y > 208)
                break;
            TextPrintf("%s", line.c_str());
            s_drawtext(8, y, 15);
            y += 16;
        }
        y += 8;
    }
    I_FinishUpdate(scrbuf);
    I_Hold(holdms);
}
