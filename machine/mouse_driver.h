// A Microsoft-compatible mouse driver on INT 33h: reset, button press information, vertical range,
// motion counters, mickey ratio and double-speed threshold, fed by the host's mouse.
#pragma once

#include <cstdint>

#include "machine/registers.h"

namespace machine {

class MouseDriver {
 public:
  void Int33(Registers& registers);

  // Host input: motion in mickeys, and the left button.
  void Move(int dx, int dy);
  void SetLeftButton(bool down);

  // Mickeys moved since the program last read the counters: a host that places the pointer counts them in.
  int PendingX() const { return motion_x_; }
  int PendingY() const { return motion_y_; }

  // Settings the program made, for tests.
  int VerticalMin() const { return vertical_min_; }
  int VerticalMax() const { return vertical_max_; }
  int MickeysPer8X() const { return mickeys_x_; }
  int MickeysPer8Y() const { return mickeys_y_; }
  int DoubleSpeedThreshold() const { return double_speed_; }

 private:
  static int16_t Clamp16(int value);

  int motion_x_ = 0;  // mickeys since the last read of the counters
  int motion_y_ = 0;
  bool left_down_ = false;
  uint16_t left_presses_ = 0;
  int x_ = 320, y_ = 100;  // the driver's own cursor, which bl8 never shows
  int vertical_min_ = 0, vertical_max_ = 199;
  int mickeys_x_ = 8, mickeys_y_ = 16;
  int double_speed_ = 64;
};

}  // namespace machine
