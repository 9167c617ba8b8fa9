// The page has no settings file and no command line: the game starts with
// its own options, and nothing is recorded or saved.

#include "platform/i_settings.h"

I_Settings i_settings;
const char *i_recordpath;
const char *i_playbackpath;

void I_ReadSettings(int argc, char **argv)
{
}

void I_WriteSettings(const I_GameOptions &now)
{
}
