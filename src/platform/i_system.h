// System services: library start-up and shutdown, the frame pause, the data folder.
#pragma once

int I_Init();                   // brings up audio, video and the controller; < 0 on failure
const char *I_GetError();
void I_Quit();
void I_ShowCursor(int show);
void I_Sleep(int ms);           // the frame pause; skipped when i_nodelay is set
bool I_QuitRequested();         // the window was closed
// Runs pass() until it returns false. A web page returns to the browser
// instead and ends the program with exit(0) after the last pass.
void I_FrameLoop(bool (*pass)());
void I_FindDataDir(const char *argv0);  // make the sound files reachable from the working directory

extern bool i_nodelay;
