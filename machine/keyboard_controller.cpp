/*
 * Hands queued scan codes to port 0x60 one at a time: Pump loads a byte and raises IRQ 1 only
 * after the previous byte has been read.
 */
#include "machine/keyboard_controller.h"

namespace machine {

void KeyboardController::Pump() {
  if (unread_ || queue_.empty()) return;
  data_ = queue_.front();
  queue_.pop_front();
  unread_ = true;
  machine_.RaiseIrq(kIrq);
}

uint8_t KeyboardController::InPort(uint16_t port) {
  if (port == kDataPort) {
    unread_ = false;
    if (!queue_.empty()) machine_.NoteKeyboardReady();
    return data_;
  }
  return control_;
}

void KeyboardController::OutPort(uint16_t port, uint8_t value) {
  if (port == kControlPort) control_ = value;
}

}  // namespace machine
