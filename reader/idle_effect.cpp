/*
 * ResetIdleCountdown arms IdleCountdown and IdleTick counts it down, flipping the page once at
 * zero.
 */
#include "reader/idle_effect.h"

#include "core/view_state.h"
#include "ui/transitions.h"

uint16_t IdleCountdown;

void ResetIdleEffectState() { IdleCountdown = 0; }

void ResetIdleCountdown() { IdleCountdown = kIdleFrames; }

void IdleTick() {
  if (IdleCountdown == 0 || ViewMode == View::Menu) return;
  if (--IdleCountdown != 0) return;
  IdleFlip();
}
