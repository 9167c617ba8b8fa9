// Off the page: nothing is watched, and no one asks for a link.

#include "platform/i_watch.h"

std::string (*i_sharelink)(const std::string &base, std::string &link);
std::string (*i_sharetext)(const std::string &text, const std::string &kept,
                           const std::string &base, std::string &link);

std::string I_WatchLink()
{
    return "";
}

bool I_RecordsEveryGame()
{
    return false;
}

void I_WatchProgress(uint32_t frame, int wave)
{}
