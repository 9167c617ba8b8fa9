// The page's storage of small texts (the browser's local storage), for what
// the port keeps there: the options.
#pragma once
#include <string>

// The text stored under key, or "" when there is none or storage is off.
std::string I_LoadStoredText(const char *key);
// Stores the text under key; storage that is off or full keeps nothing.
void I_StoreText(const char *key, const std::string &text);
