// The game state as JSON, keyed by the game's own names for its globals.
#pragma once
#include <string>

std::string StateJSON();
