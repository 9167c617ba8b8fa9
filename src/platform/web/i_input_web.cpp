// The devices behind the page's virtual pad (i_vpad.cpp): the keyboard, and
// gamepads read through the browser's Gamepad API.

#include "platform/i_devices.h"
#include "platform/i_display.h"
#include "platform/i_input.h"

#include <emscripten.h>

//
// The keyboard, in one table as on the desktop. A name is matched against
// the key's value (what the layout prints on it, so Z is Z on any layout, and
// = and + both raise the volume as the desktop's SDLK_EQUALS and SDLK_PLUS
// do) and against its position (the keypad's keys by their code, which is the
// same with Num Lock on or off). Chrome and Firefox agree on both, unlike the
// old numeric key codes (= is 187 in one, 61 in the other).
//
struct KeyBinding {
    const char *name;
    int button;
};

// clang-format off
static const KeyBinding keybindings[] = {
    {"ArrowUp", JB_UP},          {"ArrowDown", JB_DOWN},
    {"ArrowLeft", JB_LEFT},      {"ArrowRight", JB_RIGHT},
    {"Numpad8", JB_UP},          {"Numpad2", JB_DOWN},
    {"Numpad4", JB_LEFT},        {"Numpad6", JB_RIGHT},
    {"Numpad7", JB_UPLEFT},      {"Numpad9", JB_UPRIGHT},
    {"Numpad1", JB_DOWNLEFT},    {"Numpad3", JB_DOWNRIGHT},
    {"z", JB_A},                 {" ", JB_A},
    {"x", JB_B},
    {"s", JB_X},
    {"a", JB_Y},
    {"q", JB_L},
    {"w", JB_R},
    {"Enter", JB_START},         {"Escape", JB_START},
    {"Tab", JB_SELECT},
    {"=", JB_VOLUP},             {"+", JB_VOLUP},       {"NumpadAdd", JB_VOLUP},
    {"-", JB_VOLDOWN},           {"NumpadSubtract", JB_VOLDOWN},
};
// clang-format on

//
// Gamepads in the browser's standard mapping: A, B, X, Y, the shoulders, the
// triggers, back, start, the sticks' buttons, the d-pad's four buttons and
// the guide button. A browser shows a pad to the page only once one of its
// buttons has been pressed, and lists empty slots besides; both simply read
// as no pad here, with no message.
//
// clang-format off
static const int padbindings[17] = {
    JB_A, JB_B, JB_X, JB_Y, JB_L, JB_R, -1, -1, JB_SELECT, JB_START, -1, -1,
    JB_UP, JB_DOWN, JB_LEFT, JB_RIGHT, -1,
};
// clang-format on

EM_JS(void, WebKeyboardOpen, (), {
    Module.wkBindings = {}; // key name -> buttons
    Module.wkHeld = {};     // key code -> the buttons it pressed
    function names(e)
    {
        var key = e.key.length == 1 ? e.key.toLowerCase() : e.key;
        return [ e.code, key ];
    }
    function bound(e)
    {
        var b = [];
        names(e).forEach(
            function(n) { (Module.wkBindings[n] || []).forEach(function(x) { b.push(x); }); });
        return b;
    }
    window.addEventListener(
        'keydown', function(e) {
            if (e.ctrlKey || e.metaKey || e.altKey)
                return; // the browser's own shortcuts
            var b = bound(e);
            if (b.length == 0)
                return;
            e.preventDefault(); // no scrolling on the arrows, no focus moving on Tab
            // A volume key is one step a press (and a step a repeat while
            // held), handed over by the page.
            var vol = b.filter(function(x) { return x == 16 || x == 17; });
            b = b.filter(function(x) { return x != 16 && x != 17; });
            if (vol.length > 0 && Module.wkVolumePress)
                Module.wkVolumePress(vol[0]);
            if (b.length > 0 && !Module.wkHeld[e.code])
                Module.wkHeld[e.code] = b;
        });
    window.addEventListener(
        'keyup', function(e) {
            if (Module.wkHeld[e.code]) {
                delete Module.wkHeld[e.code];
                e.preventDefault();
            }
        });
    // A key let go while the page had no focus never reports its release.
    window.addEventListener(
        'blur', function() { Module.wkHeld = {}; });
});

EM_JS(void, WebBindKey, (const char *name, int button), {
    var n = UTF8ToString(name);
    (Module.wkBindings[n] = Module.wkBindings[n] || []).push(button);
});

EM_JS(void, WebReadKeys, (uint8_t * buttons), {
    for (var code in Module.wkHeld)
        Module.wkHeld[code].forEach(function(b) { HEAPU8[buttons + b] = 1; });
});

// Every standard-mapped pad at once: buttons[17] pressed, axes[2] -1, 0 or 1
// for the left stick past half way.
EM_JS(void, WebReadPads, (uint8_t * buttons, int8_t *axes), {
    if (!navigator.getGamepads)
        return;
    var pads = navigator.getGamepads();
    for (var i = 0; i < pads.length; i++) {
        var p = pads[i];
        if (!p || !p.connected || p.mapping != 'standard')
            continue;
        for (var b = 0; b < 17 && b < p.buttons.length; b++)
            if (p.buttons[b].pressed)
                HEAPU8[buttons + b] = 1;
        for (var a = 0; a < 2 && a < p.axes.length; a++) {
            if (p.axes[a] < -0.5)
                HEAP8[axes + a] = -1;
            if (p.axes[a] > 0.5)
                HEAP8[axes + a] = 1;
        }
    }
});

// The page's touch controls: Module.wkTouch holds, for every finger on a
// control, the buttons it presses; the page keeps it up to date. The volume
// buttons are pressed for one poll a press, taken here in order from
// Module.wkPulses: the game steps the volume once a poll while one is held.
EM_JS(void, WebReadTouch, (uint8_t * buttons), {
    var held = Module.wkTouch || {};
    for (var id in held)
        held[id].forEach(function(b) { HEAPU8[buttons + b] = 1; });
    var pulses = Module.wkPulses;
    if (pulses && pulses.length > 0) {
        var b = pulses.shift();
        HEAPU8[buttons + b] = 1;
        if (Module.wkPulseTaken)
            Module.wkPulseTaken(b);
    }
});

int I_NumDevices()
{
    return 1; // the keyboard and the touch controls are always there
}

bool I_OpenDevices()
{
    WebKeyboardOpen();
    for (const KeyBinding &kb : keybindings)
        WebBindKey(kb.name, kb.button);
    return true;
}

// The page's events are the browser's, handled by the page itself.
void I_PollEvents()
{}

// The end screen ends on the game's own buttons only in a page.
bool I_AnyKeyPressed()
{
    return false;
}

// The page shows the volume itself, over the picture (page.js).
void I_ShowVolume()
{}

void I_DevicesDown(uint8_t buttons[JB_COUNT])
{
    I_ReadDevices(buttons);
}

void I_ReadDevices(uint8_t buttons[JB_COUNT])
{
    WebReadKeys(buttons);
    WebReadTouch(buttons);

    uint8_t padbuttons[17] = {};
    int8_t axes[2] = {};
    WebReadPads(padbuttons, axes);
    for (int i = 0; i < 17; i++)
        if (padbuttons[i] && padbindings[i] >= 0)
            buttons[padbindings[i]] = 1;
    if (axes[0] < 0)
        buttons[JB_LEFT] = 1;
    if (axes[0] > 0)
        buttons[JB_RIGHT] = 1;
    if (axes[1] < 0)
        buttons[JB_UP] = 1;
    if (axes[1] > 0)
        buttons[JB_DOWN] = 1;
}
