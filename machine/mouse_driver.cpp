/*
 * Keeps a mouse that the host moves and clicks and the program queries through INT 33h. Motion and
 * left-button presses pile up between calls and are cleared when functions 0Bh and 05h read them.
 * The program's settings decide how Move turns mickeys into the driver's cursor position.
 */
#include "machine/mouse_driver.h"

#include <algorithm>

namespace machine {

namespace {
constexpr uint16_t kMouseInstalled = 0xFFFF;
constexpr uint16_t kTwoButtons = 2;
}  // namespace

int16_t MouseDriver::Clamp16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

void MouseDriver::Move(int dx, int dy) {
  motion_x_ += dx;
  motion_y_ += dy;
  // Mickeys become pixels by the ratio per 8 pixels: with the default 8, dx 16 moves 16 pixels,
  // but vertically with 16, dy 1 gives 8/16 = 0, so small steps are lost. The max keeps a ratio of
  // 0 from dividing by zero.
  x_ = std::clamp(x_ + dx * 8 / std::max(mickeys_x_, 1), 0, 639);
  y_ = std::clamp(y_ + dy * 8 / std::max(mickeys_y_, 1), vertical_min_, vertical_max_);
}

void MouseDriver::SetLeftButton(bool down) {
  // Only a change from up to down counts, so repeated down reports add no presses.
  if (down && !left_down_) ++left_presses_;
  left_down_ = down;
}

void MouseDriver::Int33(Registers& r) {
  switch (r.ax) {
    case 0x0000:  // reset
      motion_x_ = motion_y_ = 0;
      left_presses_ = 0;
      vertical_min_ = 0;
      vertical_max_ = 199;
      mickeys_x_ = 8;
      mickeys_y_ = 16;
      double_speed_ = 64;
      r.ax = kMouseInstalled;
      r.bx = kTwoButtons;
      return;
    case 0x0005:  // button press information
      if (r.bx == 0) {
        r.ax = left_down_ ? 1 : 0;
        r.bx = left_presses_;
        left_presses_ = 0;
      } else {
        r.ax = left_down_ ? 1 : 0;
        r.bx = 0;
      }
      r.cx = static_cast<uint16_t>(x_);
      r.dx = static_cast<uint16_t>(y_);
      return;
    case 0x0008:  // vertical range
      vertical_min_ = static_cast<int16_t>(r.cx);
      vertical_max_ = static_cast<int16_t>(r.dx);
      // Keeps the minimum not above the maximum, as std::clamp in Move requires.
      if (vertical_min_ > vertical_max_) std::swap(vertical_min_, vertical_max_);
      return;
    case 0x000B:  // motion counters since the last call
      // Saturates, so 40000 accumulated mickeys read as 32767.
      r.cx = static_cast<uint16_t>(Clamp16(motion_x_));
      r.dx = static_cast<uint16_t>(Clamp16(motion_y_));
      motion_x_ = motion_y_ = 0;
      return;
    case 0x000F:  // mickeys per 8 pixels
      mickeys_x_ = r.cx;
      mickeys_y_ = r.dx;
      return;
    case 0x0013:  // double-speed threshold
      double_speed_ = r.dx;
      return;
    default:
      return;
  }
}

}  // namespace machine
