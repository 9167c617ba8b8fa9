// The handheld console's memory-timing tweak, written against a window of
// registers so that it can be checked on any machine. Only the console's own
// game maps the real registers (console/i_console_hw.cpp); everywhere else
// /dev/mem would reach real hardware, so it is never opened
// (null/i_console_null.cpp).

#include "platform/i_console.h"

volatile uint16_t *MEM_REG = nullptr;

// Replace the 4-bit field at bit 'shift' of one 16-bit register, keeping the rest.
static void SetField(volatile uint16_t *window, int byteoffset, int shift, int value)
{
    volatile uint16_t *reg = window + byteoffset / 2;
    uint16_t v = *reg;
    v = (uint16_t)((v & ~(0xF << shift)) | (value << shift));
    *reg = v;
}

//
// RamHackRegisters: faster memory timings, seven read-modify-write steps in
// this order. Afterwards 0x3804 holds 0x530 in its low 12 bits and 0x3802
// holds 0x0011.
//
void RamHackRegisters(volatile uint16_t *window)
{
    SetField(window, 0x3804, 8, 5);
    SetField(window, 0x3804, 4, 3);
    SetField(window, 0x3804, 0, 0);
    SetField(window, 0x3802, 12, 0);
    SetField(window, 0x3802, 8, 0);
    SetField(window, 0x3802, 4, 1);
    SetField(window, 0x3802, 0, 1);
}
