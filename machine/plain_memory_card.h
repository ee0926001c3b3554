// The memory accesses of a card whose memory is plain bytes (CGA, MDA, Hercules): a read has no side
// effect, so it is an inspection, and blocks and words are the card's own byte accesses one after another,
// called directly rather than through the virtual table.
#pragma once

#include <cstdint>

#include "machine/video_card.h"

namespace machine {

template <typename Card>
class PlainMemoryCard : public VideoCard {
 public:
  using VideoCard::VideoCard;

  uint8_t ReadMemory(uint32_t linear) override { return Self().Card::InspectMemory(linear); }
  void WriteMemoryBlock(uint32_t linear, const uint8_t* data, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) Self().Card::WriteMemory(linear + i, data[i]);
  }
  void FillMemoryBlock(uint32_t linear, uint8_t value, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) Self().Card::WriteMemory(linear + i, value);
  }
  void ReadMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) override {
    InspectMemoryBlock(linear, out, count);
  }
  void InspectMemoryBlock(uint32_t linear, uint8_t* out, uint32_t count) const override {
    for (uint32_t i = 0; i < count; ++i) out[i] = Self().Card::InspectMemory(linear + i);
  }
  uint16_t ReadMemoryWord(uint32_t linear) override {
    return static_cast<uint16_t>(Self().Card::InspectMemory(linear) | (Self().Card::InspectMemory(linear + 1) << 8));
  }
  void WriteMemoryWord(uint32_t linear, uint16_t value) override {
    Self().Card::WriteMemory(linear, static_cast<uint8_t>(value));
    Self().Card::WriteMemory(linear + 1, static_cast<uint8_t>(value >> 8));
  }

 protected:
  PlainMemoryCard(const PlainMemoryCard&) = default;

 private:
  Card& Self() { return static_cast<Card&>(*this); }
  const Card& Self() const { return static_cast<const Card&>(*this); }
};

}  // namespace machine
