// The idle effect of the article view: a page left alone for long is turned upside down, once.
#pragma once

#include <cstdint>

inline constexpr uint16_t kIdleFrames = 10000;

// Main-loop passes left in the article view before the page flips; 0 once it has flipped or when idle.
extern uint16_t IdleCountdown;

void ResetIdleCountdown();
// One main-loop pass: counts down in the article view and flips the page when the count runs out.
void IdleTick();
void ResetIdleEffectState();
