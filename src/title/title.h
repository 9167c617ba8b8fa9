// The title screen.
#pragma once
#include <cstdint>

extern uint8_t mmitem;
extern const uint8_t cbrd[32];

// A kept game: the title offers CONTINUE above its items while mmkept is set
// (OfferContinue sets it and chooses CONTINUE). Confirming CONTINUE sets
// mmcontinue and changes nothing else; whoever kept the game puts it in
// place after the frame and clears both. Neither is part of the game.
extern uint8_t mmkept;
extern uint8_t mmcontinue;
void OfferContinue();

void ProcGameMainMenu();
// The title's two animated bands as they stand at frame count.
void TitleBands();
