// A libFuzzer target for the replay script parser (tests/fuzz/fuzz_script.sh
// builds and runs it): any bytes either parse into steps the tool can play
// or give a message naming a line; nothing else may happen.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/script.h"

static void Check(bool ok)
{
    if (!ok)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    Script s;
    std::string error;
    if (!ParseScript(text, s, error)) {
        Check(error.rfind("line ", 0) == 0);
        return 0;
    }
    Check(error.empty());
    // A NUL byte is never taken for the end of a line.
    Check(text.find('\0') == std::string::npos);
    for (const ScriptStep &step : s.steps) {
        Check(step.polls >= 0 && step.polls <= 100000000);
        Check(step.buttons < (1u << 18));
    }
    uint8_t buttons[JB_COUNT];
    for (int i = 0; i < 256; i++) {
        s.Next(buttons);
        for (uint8_t b : buttons)
            Check(b <= 1);
    }
    return 0;
}
