// The one way input reaches the virtual PC: a key byte at the keyboard controller, mouse motion in
// mickeys, the left button. The window, the script player and the recorder all speak in these events, so
// what a person does and what a script says cannot drift apart.
#pragma once

#include <cstdint>

namespace machine {
class Machine;
}

namespace frontend {

// One thing the host did to the PC at a frame boundary.
struct InputEvent {
  enum class Kind { kKeyByte, kMouseMove, kMouseButton };
  Kind kind = Kind::kKeyByte;
  uint8_t byte = 0;   // key byte: set 1 make or break code, or the 0xE0 prefix
  int dx = 0, dy = 0; // mouse move, in mickeys
  bool down = false;  // mouse button
};

InputEvent KeyByte(uint8_t byte);
InputEvent MouseMove(int dx, int dy);
InputEvent MouseButton(bool down);

// Without a mouse driver the hand on the mouse moves nothing.
void ApplyInput(machine::Machine& pc, const InputEvent& event);

}  // namespace frontend
