/*
 * Wraps BIOS services behind plain calls: video on interrupt 10h, keyboard on 16h and the clock on
 * 1Ah. Each call fills a zeroed Registers and raises the interrupt through SoftwareInterrupt.
 * Results are then read back from the same registers. Near tables are handed over as ES:DX through
 * ShareNear.
 */
#include "platform/bios_services.h"

#include "platform/platform.h"

namespace bios {

using platform::Registers;

namespace {
constexpr uint8_t kVideo = 0x10;
constexpr uint8_t kKeyboard = 0x16;
constexpr uint8_t kClock = 0x1A;
}  // namespace

void SetVideoMode(uint8_t mode) {
  Registers r{};
  r.ax = mode;
  platform::SoftwareInterrupt(kVideo, r);
}

void SetCursorShape(uint16_t shape) {
  Registers r{};
  r.ax = 0x0100;
  r.cx = shape;
  platform::SoftwareInterrupt(kVideo, r);
}

uint8_t ReadDisplayCombination() {
  Registers r{};
  r.ax = 0x1A00;
  platform::SoftwareInterrupt(kVideo, r);
  // AL is 1Ah when the BIOS supports this call; callers must check it.
  return r.al();
}

void SetPaletteRegister(uint8_t index, uint8_t value) {
  Registers r{};
  r.ax = 0x1000;
  // BL holds the register index and BH its value.
  r.bx = static_cast<uint16_t>(index | (value << 8));
  platform::SoftwareInterrupt(kVideo, r);
}

void SetAllPaletteRegisters(const uint8_t* table17) {
  // Sixteen palette registers and the overscan register, 17 bytes in all.
  const platform::FarPtr at = platform::ShareNear(table17, 17);
  Registers r{};
  r.ax = 0x1002;
  r.es = at.segment;
  r.dx = at.offset;
  platform::SoftwareInterrupt(kVideo, r);
}

void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb_triples) {
  const platform::FarPtr at = platform::ShareNear(rgb_triples, static_cast<uint16_t>(count * 3));
  Registers r{};
  r.ax = 0x1012;
  r.bx = first;
  r.cx = count;
  r.es = at.segment;
  r.dx = at.offset;
  platform::SoftwareInterrupt(kVideo, r);
}

bool KeystrokeWaiting() {
  Registers r{};
  r.ax = 0x0100;
  platform::SoftwareInterrupt(kKeyboard, r);
  // The zero flag is set when no keystroke is waiting.
  return !r.zero();
}

uint16_t ReadKeystroke() {
  Registers r{};
  // AH 0 waits for a key: AH returns the scan code and AL the character.
  platform::SoftwareInterrupt(kKeyboard, r);
  return r.ax;
}

uint32_t ReadTickCount() {
  Registers r{};
  platform::SoftwareInterrupt(kClock, r);
  // CX is the high word of the tick count and DX the low word.
  return (static_cast<uint32_t>(r.cx) << 16) | r.dx;
}

}  // namespace bios
