// The host keyboard as a PC keyboard: which scan code set 1 bytes a physical key sends.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace frontend {

struct ScanBytes {
  uint8_t count = 0;  // 0: the key has no PC counterpart and is not sent
  uint8_t bytes[2] = {0, 0};
};

inline constexpr uint8_t kExtendedPrefix = 0xE0;

// The bytes the key sends going down (make) or up (break = make + 0x80), with the 0xE0 prefix in front
// for the keys an enhanced keyboard added (cursor block, right Alt and Ctrl, keypad Enter and /).
ScanBytes ScanBytesOf(SDL_Scancode key, bool down);

}  // namespace frontend
