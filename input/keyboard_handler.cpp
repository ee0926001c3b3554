#include "input/keyboard_handler.h"

#include "platform/bios_services.h"
#include "platform/interrupt_vectors.h"

KeyRecord KeyTable[kWatchedKeys + 1] = {
    {0, 0x01, 0x81},  // Esc
    {0, 0x39, 0xB9},  // Space
    {0, 0x1C, 0x9C},  // Enter
    {0, 0x48, 0xC8},  // Up arrow
    {0, 0x50, 0xD0},  // Down arrow
    {0, 0x4B, 0xCB},  // Left arrow
    {0, 0x4D, 0xCD},  // Right arrow
    {0, 0x38, 0xB8},  // Alt
    {0, 0x1D, 0x9D},  // Ctrl
    {0, 0x00, 0x00},  // end
};

volatile uint16_t SelectState;
volatile uint16_t KeyStep;

namespace {

constexpr uint8_t kKeyboardInterrupt = 0x09;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint16_t kKeyboardControlPort = 0x61;
constexpr uint8_t kAcknowledge = 0x80;
constexpr uint16_t kInterruptControllerPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint16_t kHeld = 0xFFFF;
constexpr uint16_t kStepPlain = 4;
constexpr uint16_t kStepFast = 8;

platform::FarPtr SavedInt09Vector;

}  // namespace

void ResetKeyboardState() {
  // The scan codes are fixed; only what the handler learnt goes.
  for (KeyRecord& key : KeyTable) key.state = 0;
  SelectState = 0;
  KeyStep = 0;
  SavedInt09Vector = platform::FarPtr{0, 0};
}

void InstallKeyboardHandler() {
  const platform::FarPtr handler = platform::HandlerAddress(&KeyboardInterrupt);
  SavedInt09Vector = vectors::Swap(kKeyboardInterrupt, handler);
  KeyStep = 1;
}

void KeyboardInterrupt(platform::Registers&) {
  const uint8_t code = platform::InPort(kKeyboardDataPort);
  // The end record is recognised before its zero codes are compared, so 0x00 (overrun) matches nothing.
  for (KeyRecord* key = KeyTable; (key->make_code | key->break_code) != 0; ++key) {
    if (code == key->make_code) {
      key->state = kHeld;
      break;
    }
    if (code == key->break_code) {
      key->state = 0;
      break;
    }
  }
  SelectState = static_cast<uint16_t>(KeyTable[kKeySpace].state | KeyTable[kKeyEnter].state);
  const uint16_t modifiers = static_cast<uint16_t>(KeyTable[kKeyAlt].state + KeyTable[kKeyCtrl].state);
  KeyStep = modifiers != 0 ? kStepFast : kStepPlain;
  platform::OutPort(kInterruptControllerPort, kEndOfInterrupt);
  const uint8_t control = platform::InPort(kKeyboardControlPort);
  platform::OutPort(kKeyboardControlPort, static_cast<uint8_t>(control | kAcknowledge));
  platform::OutPort(kKeyboardControlPort, static_cast<uint8_t>(control & ~kAcknowledge));
}

void RestoreKeyboard() {
  platform::DisableInterrupts();
  if (vectors::Read(kKeyboardInterrupt).segment == platform::ProgramSegment()) {
    vectors::Store(kKeyboardInterrupt, SavedInt09Vector);
    // The restored handler takes whatever scan code the port still holds.
    platform::Registers registers{};
    platform::SoftwareInterrupt(kKeyboardInterrupt, registers);
  }
  platform::EnableInterrupts();
  while (bios::KeystrokeWaiting()) (void)bios::ReadKeystroke();
}
