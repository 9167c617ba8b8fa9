// The page's storage of small texts: the browser's local storage, which may
// be switched off (a private window, a browser's setting) or full.

#include "platform/i_storage.h"

#include <emscripten.h>

#include <cstdlib>

// The JavaScript below is the browser's, not C++.
// clang-format off
EM_JS(char *, WebLoadText, (const char *key), {
    var text = "";
    try {
        text = window.localStorage.getItem(UTF8ToString(key)) || "";
    } catch (e) {
    }
    return allocateUTF8(text);
});

EM_JS(void, WebStoreText, (const char *key, const char *text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    } catch (e) {
    }
});
// clang-format on

std::string I_LoadStoredText(const char *key)
{
    char *stored = WebLoadText(key);
    std::string text = stored ? stored : "";
    free(stored);
    return text;
}

void I_StoreText(const char *key, const std::string &text)
{
    WebStoreText(key, text.c_str());
}
