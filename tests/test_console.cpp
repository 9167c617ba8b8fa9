// The console's memory-timing tweak, on a plain memory window standing in
// for its registers, and kept out of the desktop game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/i_console.h"
#include "testutil.h"

namespace {

TEST(ConsoleRegisters, SevenFieldWritesGiveTheTimings)
{
    const uint16_t before[] = {0x0000, 0xFFFF, 0xA5A5, 0x1234};
    for (uint16_t start : before) {
        std::vector<uint16_t> window(0x10000 / 2, 0x7777);
        window[0x3804 / 2] = start;
        window[0x3802 / 2] = start;
        RamHackRegisters(window.data());
        EXPECT_EQ(window[0x3804 / 2] & 0x0FFF, 0x530) << std::hex << start;
        EXPECT_EQ(window[0x3804 / 2] & 0xF000, start & 0xF000) << "bits 12-15 keep their value";
        EXPECT_EQ(window[0x3802 / 2], 0x0011);
        for (size_t i = 0; i < window.size(); i++) {
            if (i != 0x3804 / 2 && i != 0x3802 / 2) {
                ASSERT_EQ(window[i], 0x7777) << "register " << std::hex << 2 * i;
            }
        }
    }
}

// The desktop game itself, as built: no code of the console's that maps
// its registers or hands the machine back to its menu is linked into it.
TEST(ConsoleRegisters, DesktopBuildLeavesTheMachineAlone)
{
    const std::string bytes = ReadFile(WIREKEEP_GAME_FILE);
    ASSERT_NE(bytes.find("SDL_Init"), std::string::npos)
        << WIREKEEP_GAME_FILE << " does not look like a program on SDL";
    for (const char *console : {"/dev/mem", "/usr/gp2x/gp2xmenu"})
        EXPECT_EQ(bytes.find(console), std::string::npos) << "the desktop game names " << console;
}

} // namespace
