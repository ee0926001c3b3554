// The effects that move the PageImage to the screen: the slide and the wipe of a page turn, the curtains
// that reveal and clear whole views, and the idle flip of a forgotten article page.
#pragma once

#include <cstdint>

inline constexpr int kSlideFrames = 20;
inline constexpr int kWipeSteps = 78;
inline constexpr int kCurtainSteps = 50;
inline constexpr int kFlipSteps = 35;

enum class TurnDirection : uint8_t { Backward, Forward };
// Both turn from the outgoing page's text area at kOutgoingPageImage to the new page in the PageImage.
void SlideTransition(TurnDirection direction);
void WipeTransition(TurnDirection direction);
void IdleFlip();
void CurtainOpen();
void CurtainClose();
