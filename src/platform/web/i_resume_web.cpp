// The page keeps a game in progress in the browser's local storage, as
// base64 text under "wirekeep.resume": a snapshot is 144 KB, 192 KB so
// written, well inside what browsers allow a page. A page is not closed
// the way a program ends, so the page asks for the game to be kept when it
// is hidden or left (page.js), besides the game's own moments.

#include "platform/i_resume.h"

#include <emscripten.h>

#include <cstdio>

bool i_newgame;
std::string i_resumearg;
void (*i_keepnow)();

// The JavaScript below is the browser's, not C++: clang-format would split
// its === operators.
// clang-format off

// The decoded size of what is stored under key; -1 when nothing is, or the
// storage is off or holds something that is not base64.
EM_JS(int, WebKeptSize, (const char *key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null)
            return -1;
        return atob(text).length;
    } catch (e) {
        return -1;
    }
});

EM_JS(void, WebLoadKept, (const char *key, char *to, int n), {
    var bytes = atob(window.localStorage.getItem(UTF8ToString(key)));
    for (var i = 0; i < n && i < bytes.length; i++)
        HEAPU8[to + i] = bytes.charCodeAt(i);
});

// A store asked for at a wave's start waits for the browser's next idle
// moment: the bytes are taken at once, but their encoding and the storage's
// own write (13-49 ms measured in headless Chromium) stay off the frame's
// deadline. A newer store, or the game forgotten, cancels one that waits.

// 1 when stored (or to be stored later); 0 when the storage is off or full.
EM_JS(int, WebStoreKept, (const char *key, const char *from, int n, int later), {
    if (Module.wkKeepLater) {
        Module.wkKeepLater();
        Module.wkKeepLater = null;
    }
    var name = UTF8ToString(key);
    var bytes = HEAPU8.slice(from, from + n);
    function store() {
        Module.wkKeepLater = null;
        var parts = [];
        for (var i = 0; i < n; i += 0x8000)
            parts.push(String.fromCharCode.apply(null, bytes.subarray(i, Math.min(n, i + 0x8000))));
        try {
            window.localStorage.setItem(name, btoa(parts.join("")));
            return 1;
        } catch (e) {
            if (later && Module.printErr)
                Module.printErr("wirekeep: the game was not kept: the browser's storage is off or full");
            return 0;
        }
    }
    if (!later)
        return store();
    if (window.requestIdleCallback) {
        var id = window.requestIdleCallback(store, { timeout: 2000 });
        Module.wkKeepLater = function() { window.cancelIdleCallback(id); };
    } else {
        var t = setTimeout(store, 0);
        Module.wkKeepLater = function() { clearTimeout(t); };
    }
    return 1;
});

EM_JS(void, WebMoveKept, (const char *from, const char *to), {
    if (Module.wkKeepLater) {
        Module.wkKeepLater();
        Module.wkKeepLater = null;
    }
    try {
        var text = window.localStorage.getItem(UTF8ToString(from));
        window.localStorage.removeItem(UTF8ToString(from));
        if (text !== null && UTF8ToString(to).length > 0)
            window.localStorage.setItem(UTF8ToString(to), text);
    } catch (e) {
    }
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
        return "the game kept under " + path + " is larger than a snapshot";
    bytes.resize((size_t)n);
    WebLoadKept(path.c_str(), bytes.data(), n);
    return "";
}

std::string I_SetAside(const std::string &path, const std::string &aside)
{
    WebMoveKept(path.c_str(), aside.c_str());
    return "";
}

void I_KeepGame(const std::string &path, const std::string &bytes, bool background)
{
    if (!WebStoreKept(path.c_str(), bytes.data(), (int)bytes.size(), background))
        fprintf(stderr, "wirekeep: the game was not kept: the browser's storage is off or full\n");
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
