// The visible screen: 640x200 one bit a pixel at B800, even scan lines in the first 8 KB bank and odd ones
// in the second.
#pragma once

#include <cstdint>

inline constexpr uint16_t kScreenSegment = 0xB800;
inline constexpr uint16_t kScreenBankBytes = 8192;
inline constexpr uint16_t kScreenRowBytes = 80;
// Every offset the furniture computes stays inside the 16 KB the screen segment shows.
inline constexpr uint16_t kScreenOffsetMask = 0x3FFF;

// Bank and row of scan line y at byte column 0.
constexpr uint16_t ScanLineOffset(uint16_t y) {
  return static_cast<uint16_t>((y & 1) * kScreenBankBytes + (y >> 1) * kScreenRowBytes);
}
