// Where the pointer is and whether a press is held: moved once per frame by the mouse's motion counters
// and the arrow keys, with an optional inertia mode.
#pragma once

#include <cstdint>

struct PointerState {
  int16_t x;  // 0..624: the sprite is 16 pixels wide
  int16_t y;  // 28..195
  int16_t velocity_x;
  int16_t velocity_y;
};

inline constexpr int16_t kPointerMinX = 0;
inline constexpr int16_t kPointerMaxX = 624;
inline constexpr int16_t kPointerMinY = 28;
inline constexpr int16_t kPointerMaxY = 195;

extern PointerState Pointer;
// Non-zero while the left button, Space or Enter is held.
extern uint16_t ClickState;
extern uint8_t InertiaMode;  // 0 off, 0xFF on
extern uint16_t IdleCount;
extern int16_t Drift;
extern uint8_t MousePresent;  // 0xFF with a mouse driver

void InitMouse();
void MovePointer();
void SavePointerPosition();
void RestorePointerPosition();

void ResetPointerMotionState();
