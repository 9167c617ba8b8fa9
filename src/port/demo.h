// Demos: the button presses of a game on the desktop, recorded as a replay
// script (i_script.h) and streamed to the disk as the game goes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/i_input.h"
#include "port/settings.h"

// Opens the demo before anything else starts: its target checked, the first
// line written and handed to the system, so that a wrong name or a full
// disk stops the game before its window opens. Empty, or why not.
std::string I_StartDemo(const std::string &path);
// The options the game starts with, as the directive line before the polls.
void I_DemoOptions(const I_GameOptions &o);
// In place of the options, for a game continued from a kept game: the kept game
// written beside the demo (DEMO.wks), the directive line naming it by its
// checksum, and one line of polls standing for the frames before it. Empty,
// or why the kept game could not be written.
std::string I_DemoContinued(const std::string &kept, uint32_t crc, uint32_t frames);
// Every poll's buttons; whole lines reach the file at least once a second.
void I_DemoPoll(const uint8_t buttons[JB_COUNT]);
// The last lines written and the file renamed over the target. Empty, or
// why not (the old demo is then as it was).
std::string I_EndDemo();

// The page records every game in memory instead, for its Share: the same
// text as a demo's file, from I_RecordInMemory on. I_DemoOptions,
// I_DemoContinued (which starts the demo again from that kept game) and
// I_DemoPoll then write there.
void I_RecordInMemory();
// The demo so far, and the kept game it goes on from (empty for a new game).
std::string I_DemoSoFar(std::string &kept);
