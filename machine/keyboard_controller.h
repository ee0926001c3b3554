// The keyboard interface: scan codes (set 1) arrive one at a time on port 0x60, each announced with IRQ 1;
// port 0x61 bit 7 is the acknowledge line the handler pulses.
#pragma once

#include <cstdint>
#include <deque>

#include "machine/machine.h"

namespace machine {

class KeyboardController : public PortDevice {
 public:
  static constexpr uint16_t kDataPort = 0x60;
  static constexpr uint16_t kControlPort = 0x61;
  static constexpr uint8_t kAcknowledgeBit = 0x80;
  static constexpr int kIrq = 1;

  explicit KeyboardController(Machine& machine) : machine_(machine) {}

  // A byte from the keyboard: a make or break code, or a prefix such as 0xE0.
  void Send(uint8_t scan_code) {
    queue_.push_back(scan_code);
    machine_.NoteKeyboardReady();
  }
  // Loads the next byte into the data port once the previous one has been taken.
  void Pump();
  bool Idle() const { return queue_.empty() && !unread_; }

  bool HandlesPort(uint16_t port) const override { return port == kDataPort || port == kControlPort; }
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;

 private:
  Machine& machine_;
  std::deque<uint8_t> queue_;
  uint8_t data_ = 0;
  bool unread_ = false;
  uint8_t control_ = 0;
};

}  // namespace machine
