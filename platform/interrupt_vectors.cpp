/*
 * Reads and writes the four-byte entries of the vector table at segment 0. Swap and Restore keep
 * interrupts disabled around the two word writes.
 */
#include "platform/interrupt_vectors.h"

namespace vectors {

namespace {
constexpr uint16_t kTableSegment = 0x0000;
// Vector FFh gives offset 3FCh, so every entry fits in 16 bits.
uint16_t EntryOffset(uint8_t number) { return static_cast<uint16_t>(number * 4); }
}  // namespace

platform::FarPtr Read(uint8_t number) {
  const uint16_t at = EntryOffset(number);
  return platform::FarPtr{platform::PeekWord(kTableSegment, static_cast<uint16_t>(at + 2)),
                          platform::PeekWord(kTableSegment, at)};
}

void Store(uint8_t number, platform::FarPtr handler) {
  const uint16_t at = EntryOffset(number);
  platform::PokeWord(kTableSegment, at, handler.offset);
  platform::PokeWord(kTableSegment, static_cast<uint16_t>(at + 2), handler.segment);
}

platform::FarPtr Swap(uint8_t number, platform::FarPtr handler) {
  // Interrupts are enabled afterwards whatever their state was on entry.
  platform::DisableInterrupts();
  const platform::FarPtr previous = Read(number);
  Store(number, handler);
  platform::EnableInterrupts();
  return previous;
}

void Restore(uint8_t number, platform::FarPtr saved) {
  platform::DisableInterrupts();
  Store(number, saved);
  platform::EnableInterrupts();
}

}  // namespace vectors
