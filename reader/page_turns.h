// Turning the shown view's page: the new page drawn beside the old one, then slid or wiped in by how fast
// the screen memory measured at start-up.
#pragma once

#include <cstdint>

// Below this measured display speed pages slide; from it up they are wiped.
inline constexpr uint16_t kWipeSpeedThreshold = 17;

void PreviousPage();
void NextPage();
void PreparePageTurn();
void FinishPageTurn();
