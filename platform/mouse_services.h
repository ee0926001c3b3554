// The mouse driver functions the reader uses (INT 33h).
#pragma once

#include <cstdint>

namespace mouse {

// Function 00h: true when a driver answered.
bool Reset();
// Function 05h for the left button: bit 0 set while it is down.
uint16_t LeftButtonStatus();
// Function 08h.
void SetVerticalRange(uint16_t minimum, uint16_t maximum);
// Function 0Bh: mickeys counted since the last call.
void ReadMotion(int16_t& dx, int16_t& dy);
// Function 0Fh.
void SetMickeyRatio(uint16_t horizontal, uint16_t vertical);
// Function 13h.
void SetDoubleSpeedThreshold(uint16_t mickeys_per_second);

}  // namespace mouse
