// The reader's own keyboard interrupt handler: held/released states of the few keys the reader watches,
// and the two values derived from them after every keystroke.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct KeyRecord {
  volatile uint16_t state;  // 0xFFFF while held, 0 while released
  uint8_t make_code;
  uint8_t break_code;
};

enum KeyIndex : uint8_t {
  kKeyEsc,
  kKeySpace,
  kKeyEnter,
  kKeyUp,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyAlt,
  kKeyCtrl,
  kWatchedKeys
};

// The watched keys in order, closed by an end record whose codes are 0.
extern KeyRecord KeyTable[kWatchedKeys + 1];
// 0xFFFF while Space or Enter is held.
extern volatile uint16_t SelectState;
// Pointer steps per frame under the arrow keys: 4, or 8 while Alt or Ctrl is held.
extern volatile uint16_t KeyStep;

void InstallKeyboardHandler();
void KeyboardInterrupt(platform::Registers& registers);
// Puts the previous handler back if ours is still in place, and empties the BIOS keyboard buffer.
void RestoreKeyboard();

void ResetKeyboardState();
