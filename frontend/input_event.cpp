/*
 * Builds the three kinds of InputEvent and hands one to the machine. Key bytes go to the keyboard
 * controller as they are; motion and the button go to the mouse driver when the machine has one.
 */
#include "frontend/input_event.h"

#include "machine/keyboard_controller.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace frontend {

InputEvent KeyByte(uint8_t byte) {
  InputEvent event;
  event.kind = InputEvent::Kind::kKeyByte;
  event.byte = byte;
  return event;
}

InputEvent MouseMove(int dx, int dy) {
  InputEvent event;
  event.kind = InputEvent::Kind::kMouseMove;
  event.dx = dx;
  event.dy = dy;
  return event;
}

InputEvent MouseButton(bool down) {
  InputEvent event;
  event.kind = InputEvent::Kind::kMouseButton;
  event.down = down;
  return event;
}

void ApplyInput(machine::Machine& pc, const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKeyByte:
      pc.Keyboard().Send(event.byte);
      break;
    case InputEvent::Kind::kMouseMove:
      // Mouse() may be null; the event is then dropped, not kept for later.
      if (pc.Mouse()) pc.Mouse()->Move(event.dx, event.dy);
      break;
    case InputEvent::Kind::kMouseButton:
      if (pc.Mouse()) pc.Mouse()->SetLeftButton(event.down);
      break;
  }
}

}  // namespace frontend
