// The page keeps a game in progress in the browser's database (IndexedDB)
// under "wirekeep.resume", each write a transaction committed with strict
// durability where the browser has it (page.js). The database answers
// only later, so the page reads every kept game before the game starts
// (Module.wkKept) and the reading here is of that copy; a write hands the
// bytes over at once and page.js names a failure in its status line. A page
// is not closed the way a program ends, so the page asks for the game to be
// kept when it pauses, is hidden or is left, besides the game's own moments.

#include "platform/i_keep.h"

#include <emscripten.h>

#include <cstdio>

bool i_newgame;
std::string i_continuearg;
void (*i_keepnow)();

// The JavaScript below is the browser's, not C++: clang-format would split
// its === operators.
// clang-format off

// The size of the game kept under key; -1 when there is none.
EM_JS(int, WebKeptSize, (const char *key), {
    var b = Module.wkKept && Module.wkKept[UTF8ToString(key)];
    return b ? b.length : -1;
});

EM_JS(void, WebLoadKept, (const char *key, char *to, int n), {
    HEAPU8.set(Module.wkKept[UTF8ToString(key)].subarray(0, n), to);
});

// 1 when handed to the database; 0 when the page has none (storage off).
EM_JS(int, WebStoreKept, (const char *key, const char *from, int n), {
    if (!Module.wkWriteKept)
        return 0;
    return Module.wkWriteKept([[UTF8ToString(key), HEAPU8.slice(from, from + n)]]) ? 1 : 0;
});

// Moves what is kept under from to to (nothing when to is empty), in one write.
EM_JS(void, WebMoveKept, (const char *from, const char *to), {
    if (!Module.wkWriteKept)
        return;
    var f = UTF8ToString(from), t = UTF8ToString(to), b = Module.wkKept[f];
    var changes = [[f, null]];
    if (b && t.length > 0)
        changes.push([t, b]);
    Module.wkWriteKept(changes);
});

// clang-format on

std::string I_KeptGamePath()
{
    return "wirekeep.resume";
}

bool I_SameFile(const std::string &a, const std::string &b)
{
    return a == b;
}

// One page keeps one game; two tabs share the storage as they always have.
bool I_ClaimKeptGame(const std::string &)
{
    return true;
}

std::string I_ReadKeptGame(const std::string &path, size_t maxbytes, std::string &bytes,
                           bool &missing)
{
    bytes.clear();
    int n = WebKeptSize(path.c_str());
    missing = n < 0;
    if (missing)
        return "no game kept under " + path;
    if ((size_t)n > maxbytes)
        return "the game kept under " + path + " is larger than a kept game";
    bytes.resize((size_t)n);
    WebLoadKept(path.c_str(), bytes.data(), n);
    return "";
}

std::string I_SetAside(const std::string &path, const std::string &aside)
{
    WebMoveKept(path.c_str(), aside.c_str());
    return "";
}

// The database writes off the page's thread either way.
void I_KeepGame(const std::string &path, const std::string &bytes, bool background)
{
    if (!WebStoreKept(path.c_str(), bytes.data(), (int)bytes.size()))
        fprintf(stderr, "wirekeep: the game was not kept: the browser's storage is off\n");
}

bool I_FinishKeeping(std::string *)
{
    return true;
}

void I_ForgetGame(const std::string &path)
{
    WebMoveKept(path.c_str(), "");
}

// Called by the page when it is hidden or left.
extern "C" EMSCRIPTEN_KEEPALIVE void wk_keep()
{
    if (i_keepnow)
        i_keepnow();
}
