// The heads-up display. (Being written.)

#include "player/hud.h"

const char cmc[5][5] = {"SCAN", "BUY", "SELL", " MAP", "MENU"};
const int32_t cm_dr[5][4] = {
    {240, 50, 310, 120}, {230, 50, 310, 180}, {50, 46, 210, 66}, {20, 40, 200, 200}, {10, 50, 309, 214},
};
const int32_t cm_dr1[5][4] = {
    {244, 54, 306, 116}, {40, 190, 260, 210}, {60, 48, 200, 64}, {30, 50, 190, 190}, {50, 70, 250, 202},
};
const uint8_t drc[5] = {0, 15, 15, 0, 0};
const uint8_t drc1[5] = {255, 15, 0, 255, 15};  // 255: no outline
int32_t dr[4] = {160, 120, 160, 120};
int32_t dr1[4] = {160, 120, 160, 120};

void RenderGameGUI()
{
}
