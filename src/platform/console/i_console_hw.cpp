// The console's own game touches its hardware: the memory-timing tweak on
// the real registers, and the return to its menu program at the end. Its
// replay tool and tests link null/i_console_null.cpp instead.

#include "platform/i_console.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

static int32_t gp2x_dev = 0;

void RamHack()
{
    gp2x_dev = open("/dev/mem", O_RDWR);
    if (gp2x_dev < 0)
        return; // no rights: run with the timings as they are
    void *p = mmap(nullptr, 0x10000, PROT_READ | PROT_WRITE, MAP_SHARED, gp2x_dev, 0xC0000000);
    if (p != MAP_FAILED) {
        MEM_REG = static_cast<volatile uint16_t *>(p);
        RamHackRegisters(MEM_REG);
    }
    close(gp2x_dev);
}

void I_ReturnToMenu()
{
    // If the menu program will not start, the process just ends.
    if (chdir("/usr/gp2x") != 0) {
    }
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char *)nullptr);
}
