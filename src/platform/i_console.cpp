// The handheld console's own pieces. Only the console build touches its
// registers or starts its menu program; on any other machine /dev/mem would
// reach real hardware, so it is never opened there.

#include "platform/i_console.h"

// The console's hardware is touched only by the console's own game: its
// replay tool and tests (the headless platform) never open /dev/mem nor
// leave for the menu program.
#if defined(WIREKEEP_CONSOLE) && !defined(WIREKEEP_HEADLESS)
#define CONSOLE_HARDWARE 1
#endif

#ifdef CONSOLE_HARDWARE
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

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

#ifdef CONSOLE_HARDWARE
static int32_t gp2x_dev = 0;
#endif

void RamHack()
{
#ifdef CONSOLE_HARDWARE
    gp2x_dev = open("/dev/mem", O_RDWR);
    if (gp2x_dev < 0)
        return; // no rights: run with the timings as they are
    void *p = mmap(nullptr, 0x10000, PROT_READ | PROT_WRITE, MAP_SHARED, gp2x_dev, 0xC0000000);
    if (p != MAP_FAILED) {
        MEM_REG = static_cast<volatile uint16_t *>(p);
        RamHackRegisters(MEM_REG);
    }
    close(gp2x_dev);
#endif
}

void I_ReturnToMenu()
{
#ifdef CONSOLE_HARDWARE
    // If the menu program will not start, the process just ends.
    if (chdir("/usr/gp2x") != 0) {
    }
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char *)nullptr);
#endif
}
