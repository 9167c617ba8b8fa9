// The page's sharing and watching of games: a link to watch, the frame and
// wave shown to the watcher, and the game's answers to the page's Share and
// to a demo file dropped on it. Elsewhere there is nothing to watch and no
// one asks.
#pragma once
#include <cstdint>
#include <string>

// The link the page was opened with, whose game it plays; empty for a game
// to play.
std::string I_WatchLink();
// Whether every game is recorded for sharing (the page).
bool I_RecordsEveryGame();
// The frame and wave of the game watched, after every frame.
void I_WatchProgress(uint32_t frame, int wave);

// Set by the game: the link of the game so far, at base; empty, or why not.
extern std::string (*i_sharelink)(const std::string &base, std::string &link);
// Set by the game: the link of a demo's text and kept game, at base.
extern std::string (*i_sharetext)(const std::string &text, const std::string &kept,
                                  const std::string &base, std::string &link);
