// The host keyboard as a PC keyboard: which scan code set 1 bytes a physical key sends. One table for the
// window and the web page: keys are named by their USB HID usage, which is what SDL's scan codes are, and
// a browser's KeyboardEvent.code names the same physical keys.
#pragma once

#include <cstdint>

namespace frontend {

// A physical key: its usage on the USB HID keyboard page (SDL_Scancode has the same values).
using KeyUsage = uint16_t;
inline constexpr KeyUsage kNoKey = 0;

struct ScanBytes {
  uint8_t count = 0;  // 0: the key has no PC counterpart and is not sent
  uint8_t bytes[2] = {0, 0};
};

inline constexpr uint8_t kExtendedPrefix = 0xE0;

// The bytes the key sends going down (make) or up (break = make + 0x80), with the 0xE0 prefix in front
// for the keys an enhanced keyboard added (cursor block, right Alt and Ctrl, keypad Enter and /).
ScanBytes ScanBytesOf(KeyUsage key, bool down);

// The key a browser names by KeyboardEvent.code ("KeyA", "ArrowUp"); kNoKey for a key the PC lacks.
KeyUsage KeyUsageOfCode(const char* code);

}  // namespace frontend
