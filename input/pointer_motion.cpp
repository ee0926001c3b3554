/*
 * Moves the pointer once per frame from the mouse driver's motion counts and the held arrow keys,
 * clamps it to its rectangle, and sets ClickState from the left button and SelectState. InitMouse
 * sets MousePresent, and every function here tests it before calling the driver, so without a
 * driver only the keys move the pointer. With InertiaMode on, ApplyInertia turns input into
 * acceleration of the velocities kept in Pointer, which friction slows and the edges reverse.
 */
#include "input/pointer_motion.h"

#include "input/keyboard_handler.h"
#include "platform/mouse_services.h"

PointerState Pointer;
uint16_t ClickState;
uint8_t InertiaMode;
// Consecutive frames without input, counted only in inertia mode; any input resets it, and so does
// the end of a fall.
uint16_t IdleCount;
// Added to the vertical velocity every frame while a fall runs: +4, -4 or 0.
int16_t Drift;
uint8_t MousePresent;

namespace {

constexpr uint16_t kVerticalRangeMax = 188;
constexpr uint16_t kMickeysPer8X = 8;
constexpr uint16_t kMickeysPer8Y = 16;
constexpr uint16_t kDoubleSpeedThreshold = 23456;
// A fall starts after 1000 idle frames and stops 270 frames later.
constexpr uint16_t kFallStartFrame = 1000;
constexpr uint16_t kFallEndFrame = 1270;
constexpr int16_t kFallAcceleration = 4;
constexpr int16_t kFallSplitY = 100;
constexpr int16_t kMaxVelocityX = 120;
constexpr int16_t kMaxVelocityY = 60;

int16_t SavedX;
int16_t SavedY;

// Halving that rounds toward minus infinity, as an arithmetic shift does.
int16_t Halve(int16_t value) { return static_cast<int16_t>(value >= 0 ? value / 2 : -((1 - value) / 2)); }

// Expects a non-negative limit, as both calls pass.
int16_t Clamp(int16_t value, int16_t limit) {
  if (value > limit) return limit;
  if (value < -limit) return static_cast<int16_t>(-limit);
  return value;
}

// One unit toward zero per frame, so a coasting pointer slows to a stop.
int16_t Friction(int16_t velocity) {
  if (velocity > 0) return static_cast<int16_t>(velocity - 1);
  if (velocity < 0) return static_cast<int16_t>(velocity + 1);
  return velocity;
}

// -1/0 states of a pair of arrows give 1, 0 or -1: positive for the second of the pair.
int16_t Axis(KeyIndex negative, KeyIndex positive) {
  // A held key reads 0xFFFF, which is -1 as int16_t: the second key alone gives -(-1)+0 = 1, the
  // first alone 0+(-1) = -1, and both give 0.
  return static_cast<int16_t>(static_cast<int16_t>(-static_cast<int16_t>(KeyTable[positive].state)) +
                              static_cast<int16_t>(KeyTable[negative].state));
}

void ApplyInertia(int16_t& h, int16_t& v) {
  if (h == 0 && v == 0) {
    ++IdleCount;
    if (IdleCount == kFallStartFrame) {
      Pointer.velocity_x = 0;
      Pointer.velocity_y = 0;
      // Increasing y while above y = 100, decreasing otherwise.
      Drift = Pointer.y < kFallSplitY ? kFallAcceleration : static_cast<int16_t>(-kFallAcceleration);
    } else if (IdleCount == kFallEndFrame) {
      Pointer.velocity_y = 0;
      Drift = 0;
      IdleCount = 0;
    }
  } else {
    Drift = 0;
    IdleCount = 0;
  }
  // Input adds half its size to the velocity. With Down held, KeyStep 4 and no mouse, v arrives as
  // Halve(8) = 4, vy gains 2 and friction takes 1: net +1 a frame.
  int16_t vx = static_cast<int16_t>(Pointer.velocity_x + Halve(h));
  int16_t vy = static_cast<int16_t>(Pointer.velocity_y + Halve(v) + Drift);
  // Clamping before friction caps stored speed at 119 across and 59 vertically; a fall gains 4 - 1
  // = 3 a frame until it settles at 59.
  vx = Friction(Clamp(vx, kMaxVelocityX));
  vy = Friction(Clamp(vy, kMaxVelocityY));
  Pointer.velocity_x = vx;
  Pointer.velocity_y = vy;
  // The caller then moves the pointer by the velocity, not by the raw input.
  h = vx;
  v = vy;
}

}  // namespace

void InitMouse() {
  if (!mouse::Reset()) {
    MousePresent = 0;
    return;
  }
  MousePresent = 0xFF;
  mouse::SetVerticalRange(0, kVerticalRangeMax);
  mouse::SetMickeyRatio(kMickeysPer8X, kMickeysPer8Y);
  mouse::SetDoubleSpeedThreshold(kDoubleSpeedThreshold);
  IdleCount = 0;
  Drift = 0;
}

void MovePointer() {
  int16_t mdx = 0;
  int16_t mdy = 0;
  if (MousePresent) mouse::ReadMotion(mdx, mdy);
  int16_t step = static_cast<int16_t>(KeyStep);
  if (InertiaMode) {
    step = static_cast<int16_t>(step * 2);
    mdy = static_cast<int16_t>(mdy * 2);
  }
  int16_t h = static_cast<int16_t>(mdx + step * Axis(kKeyLeft, kKeyRight));
  // Vertical input is halved in every mode: Down with step 4 moves 2 lines a frame.
  int16_t v = Halve(static_cast<int16_t>(mdy + step * Axis(kKeyUp, kKeyDown)));
  if (InertiaMode) ApplyInertia(h, v);

  // Hitting an edge both stops the pointer and reverses that axis's velocity, which in inertia
  // mode bounces it back.
  int16_t x = static_cast<int16_t>(Pointer.x + h);
  int16_t y = static_cast<int16_t>(Pointer.y + v);
  if (x < kPointerMinX) {
    x = kPointerMinX;
    Pointer.velocity_x = static_cast<int16_t>(-Pointer.velocity_x);
  }
  if (x >= kPointerMaxX) {
    x = kPointerMaxX;
    Pointer.velocity_x = static_cast<int16_t>(-Pointer.velocity_x);
  }
  if (y < kPointerMinY) {
    y = kPointerMinY;
    Pointer.velocity_y = static_cast<int16_t>(-Pointer.velocity_y);
  }
  if (y >= kPointerMaxY) {
    y = kPointerMaxY;
    Pointer.velocity_y = static_cast<int16_t>(-Pointer.velocity_y);
  }
  Pointer.x = x;
  Pointer.y = y;

  const uint16_t button = MousePresent ? static_cast<uint16_t>(mouse::LeftButtonStatus() & 1) : 0;
  ClickState = static_cast<uint16_t>(button | SelectState);
}

void SavePointerPosition() {
  SavedX = Pointer.x;
  SavedY = Pointer.y;
}

// Motion counted since the last read is read and dropped, so the next MovePointer does not carry
// the restored pointer away.
void RestorePointerPosition() {
  Pointer.x = SavedX;
  Pointer.y = SavedY;
  if (MousePresent) {
    int16_t dx = 0;
    int16_t dy = 0;
    mouse::ReadMotion(dx, dy);
  }
}

// Start values: pointer at the top-left of its range and stopped, inertia off, and no mouse until
// InitMouse finds one.
void ResetPointerMotionState() {
  Pointer = PointerState{0, kPointerMinY, 0, 0};
  ClickState = 0;
  InertiaMode = 0;
  IdleCount = 0;
  Drift = 0;
  MousePresent = 0;
  SavedX = 0;
  SavedY = kPointerMinY;
}
