// The handheld console's own pieces: the memory-timing tweak and the return to its menu.
#pragma once
#include <cstdint>

extern volatile uint16_t *MEM_REG;

// The seven register writes of the tweak, on a 64 KiB window of 16-bit registers.
void RamHackRegisters(volatile uint16_t *window);
void RamHack();        // does nothing except on the console build
void I_ReturnToMenu(); // starts the console's menu program in place of the process
