// The page's sharing and watching: the link it was opened with
// (Module.wkWatchLink, set by page.js), the frame and wave shown in the
// watcher's bar, and the answers to the page's Share button and to a demo
// file dropped on it, through buffers the page fills.

#include "platform/i_watch.h"

#include <emscripten.h>

#include <cstdlib>

std::string (*i_sharelink)(const std::string &base, std::string &link);
std::string (*i_sharetext)(const std::string &text, const std::string &kept,
                           const std::string &base, std::string &link);

// The JavaScript below is the browser's, not C++.
// clang-format off
EM_JS(char *, WebWatchLink, (), {
    return allocateUTF8(Module.wkWatchLink || "");
});

EM_JS(void, WebWatchProgress, (uint32_t frame, int wave), {
    Module.wkWatchAt = [frame >>> 0, wave];
});
// clang-format on

std::string I_WatchLink()
{
    char *link = WebWatchLink();
    std::string text = link ? link : "";
    free(link);
    return text;
}

bool I_RecordsEveryGame()
{
    return true;
}

void I_WatchProgress(uint32_t frame, int wave)
{
    WebWatchProgress(frame, wave);
}

// What the page hands over: 0 a demo's text, 1 its kept game, 2 the page's
// address. The page asks for room for n bytes and writes them there.
static std::string given[3];
static std::string answer;

extern "C" EMSCRIPTEN_KEEPALIVE char *wk_give(int which, int n)
{
    if (which < 0 || which > 2 || n < 0)
        return nullptr;
    given[which].assign((size_t)n, '\0');
    return given[which].data();
}

// The answers: the link, or "!" and why there is none.
static const char *Answer(const std::string &why, const std::string &link)
{
    answer = why.empty() ? link : "!" + why;
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char *wk_share()
{
    std::string link, why = i_sharelink ? i_sharelink(given[2], link) : "the game has not begun";
    return Answer(why, link);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char *wk_share_demo()
{
    std::string link, why = i_sharetext ? i_sharetext(given[0], given[1], given[2], link)
                                        : "the game has not begun";
    return Answer(why, link);
}
