/*
 * Call zeroes a record, sets AX to the function and BX, CX and DX to its arguments, runs INT 33h
 * and returns the registers, from which each wrapper takes its result.
 */
#include "platform/mouse_services.h"

#include "platform/platform.h"

namespace mouse {

using platform::Registers;

namespace {
constexpr uint8_t kMouseInterrupt = 0x33;

Registers Call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r{};
  r.ax = function;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  platform::SoftwareInterrupt(kMouseInterrupt, r);
  return r;
}
}  // namespace

bool Reset() { return Call(0x0000).ax != 0; }

// BX 0 selects the left button.
uint16_t LeftButtonStatus() { return Call(0x0005, 0).ax; }

void SetVerticalRange(uint16_t minimum, uint16_t maximum) { (void)Call(0x0008, 0, minimum, maximum); }

void ReadMotion(int16_t& dx, int16_t& dy) {
  const Registers r = Call(0x000B);
  // The counts come back in CX and DX as signed values, so FFFEh is -2 mickeys.
  dx = static_cast<int16_t>(r.cx);
  dy = static_cast<int16_t>(r.dx);
}

void SetMickeyRatio(uint16_t horizontal, uint16_t vertical) { (void)Call(0x000F, 0, horizontal, vertical); }

void SetDoubleSpeedThreshold(uint16_t mickeys_per_second) { (void)Call(0x0013, 0, 0, mickeys_per_second); }

}  // namespace mouse
