// The controller, seen as the console's joystick 0 with its 18 buttons.
//
// On the desktop the keyboard and a connected gamepad drive the same 18 virtual
// buttons; the replay tool feeds them from a script instead.
#pragma once
#include <cstdint>

// The console's joystick button numbers: the eight directions clockwise
// from up on buttons 0 to 7, then the face, shoulder and volume buttons.
enum {
    JB_UP = 0,
    JB_UPLEFT = 1,
    JB_LEFT = 2,
    JB_DOWNLEFT = 3,
    JB_DOWN = 4,
    JB_DOWNRIGHT = 5,
    JB_RIGHT = 6,
    JB_UPRIGHT = 7,
    JB_START = 8,
    JB_SELECT = 9,
    JB_L = 10,
    JB_R = 11,
    JB_A = 12,
    JB_B = 13,
    JB_X = 14,
    JB_Y = 15,
    JB_VOLUP = 16,
    JB_VOLDOWN = 17,
    JB_COUNT = 18
};

// The buttons' names in joystick button order, as replay scripts write them;
// the settings file writes them in lower case (key_up, key_volup).
// clang-format off
inline constexpr const char *i_buttonnames[JB_COUNT] = {
    "UP", "UPLEFT", "LEFT", "DOWNLEFT", "DOWN", "DOWNRIGHT", "RIGHT", "UPRIGHT",
    "START", "SELECT", "L", "R", "A", "B", "X", "Y", "VOLUP", "VOLDOWN",
};
// clang-format on

// The console button a desktop key drives (an SDL key code), or -1: a pure
// lookup in the binding table.
int I_KeyButton(int key);
// Binds the n keys to the button in place of its old ones (a key leaves any
// button it drove before). False, with nothing changed, for an unknown
// button or key, or one of the desktop's own keys (F11, F12, Pause).
bool I_BindKeys(int button, const int *keys, int n);
int I_ButtonKeys(int button, int *keys, int max); // the keys of a button; returns how many
void I_ResetKeys();                               // back to the default table
const char *I_KeyName(int key);                   // as the settings file writes it
int I_KeyFromName(const char *name);              // -1 for a name no key has

int I_NumJoysticks();
// A gamepad came or went: the desktop lists its pads anew at the next update
// (the platform says so itself when the system's input devices change).
void I_PadsChanged();
void *I_OpenJoystick(); // null on failure (I_GetError tells why)
void I_JoystickUpdate();
int I_JoystickButton(void *joy, int n);

// Replay input: when set, it fills the 18 buttons at every update instead of the devices.
extern void (*i_scriptinput)(uint8_t buttons[JB_COUNT]);
// Recording: when set, it is shown the 18 buttons of every update.
extern void (*i_recordinput)(const uint8_t buttons[JB_COUNT]);
extern bool i_playback;         // a script plays in the window: Escape quits
extern bool i_pauseonfocusloss; // losing focus or being minimised pauses
// A key (other than the desktop's own) or a pad button went down since the
// last update: the end screen ends on it.
bool I_AnyKeyPressed();
// The devices' buttons down now reach the game only once released and
// pressed again: the press that went on with a game, or ended a pause, is
// not also a press in the game. A script's buttons are never held back.
void I_HoldButtons();
// Set by the game: a volume button pressed while the game is paused, when
// no frame polls the controller, moves the volume one step (+1 up, -1 down).
extern void (*i_pausedvolume)(int step);

// The way out on a handheld: SELECT and START held together for
// I_WAYOUTMS leave the game as closing the window does. SELECT has no action
// in the game, so while it is held START is kept from the game (a START
// pressed to leave never starts a game on the title or opens the menu).
// Only the devices' buttons pass through it: a replay script's reach the
// game as written.
constexpr double I_WAYOUTMS = 1000;
struct I_WayOut {
    double since = -1; // when both went down (ms), or -1
};
// Takes START out of the buttons while SELECT is held; true once both have
// been held together for I_WAYOUTMS by nowms.
bool I_WayOutStep(I_WayOut &w, uint8_t buttons[JB_COUNT], double nowms);

// The game moves the volume a step at every poll its button is down, which
// at 30 to 75 frames a second is a third of the range or more for a quick
// tap. A press of a device's volume button reaches the game at its first
// poll only; held on, it goes through at every poll from I_VOLUMEREPEATMS
// on, to sweep the range. Only the devices' buttons pass through it.
constexpr double I_VOLUMEREPEATMS = 400;
struct I_VolumePress {
    double since[2] = {-1, -1}; // when VOLUP, VOLDOWN went down (ms), or -1
};
void I_VolumePressStep(I_VolumePress &v, uint8_t buttons[JB_COUNT], double nowms);
