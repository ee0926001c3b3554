// Everything that moves the PageImage to the screen with an effect: the page turns with their slide or
// wipe, the curtains that reveal and clear whole views, and the idle flip of a forgotten article page.
#pragma once

#include <cstdint>

// Below this measured display speed pages slide; from it up they are wiped.
inline constexpr uint16_t kWipeSpeedThreshold = 17;
inline constexpr int kSlideFrames = 20;
inline constexpr int kWipeSteps = 78;
inline constexpr int kCurtainSteps = 50;
inline constexpr int kFlipSteps = 35;

void PreviousPage();
void NextPage();
void PreparePageTurn();
void FinishPageTurn();
enum class TurnDirection : uint8_t { Backward, Forward };
void SlideTransition(TurnDirection direction);
void WipeTransition(TurnDirection direction);
void IdleTick();
void IdleFlip();
void CurtainOpen();
void CurtainClose();
