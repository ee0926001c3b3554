#include "reader/idle_effect.h"

uint16_t IdleCountdown = 0;

void ResetIdleCountdown() { IdleCountdown = kIdleFrames; }
