// The title screen. (Being written.)

#include "title/title.h"

uint8_t mmitem = 0;
const char mmtt[2][32] = {"NEW GAME  ", "QUIT GAME "};
const uint8_t cbrd[32] = {20, 30, 32, 15, 15, 45, 14, 14, 25, 90, 90, 95, 60, 34, 24, 24,
                          77, 77, 54, 54, 23, 18, 18, 40, 20, 30, 60, 75, 25, 30, 32, 20};
const uint8_t cbrd1[32] = {14, 8, 2, 9, 40, 56, 56, 20, 33, 38, 38, 20, 22, 15, 50, 16,
                           45, 120, 120, 66, 44, 48, 23, 30, 14, 30, 30, 35, 40, 40, 25, 14};

void ProcGameMainMenu()
{
}
