// System services: library start-up and shutdown, the frame pause, the data folder.
#pragma once

int I_Init(); // brings up audio, video and the controller; < 0 on failure
const char *I_GetError();
void I_Quit();
void I_ShowCursor(int show);
// The frame pause: a plain delay on the console; on the desktop and in the
// page the frame loop paces the passes by deadline with it (i_pace.h).
// Skipped when i_nodelay is set.
void I_Sleep(int ms);
// Holds the last frame on the screen for ms, drawing nothing else: a
// message the player must read before the program ends. Nothing in a page
// (it may not block) or without a screen.
void I_Hold(int ms);
bool I_QuitRequested(); // the window was closed
// Runs pass() until it returns false. A web page returns to the browser
// instead and ends the program with exit(0) after the last pass.
void I_FrameLoop(bool (*pass)());
void I_FindDataDir(const char *argv0); // make the sound files reachable from the working directory

extern bool i_nodelay;

// The signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP): caught,
// so that the frame loop ends at the end of the frame and the program leaves
// its files whole on the way out. I_StopSignal is the one that came, or 0.
void I_CatchStopSignals();
int I_StopSignal();
const char *I_SignalName(int sig); // "SIGTERM", "SIGINT", "SIGHUP"
// After a stop signal has been handled: ends the process as that signal
// would have, so that whoever started it sees why it ended.
[[noreturn]] void I_DieOfSignal(int sig);
