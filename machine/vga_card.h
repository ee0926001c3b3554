// IBM Video Graphics Array: the EGA's planes, sequencer, graphics and attribute controllers, with 8x16 text
// cells, mode 13h (320x200, one byte per pixel) and a colour DAC of 256 entries of 6-bit red, green and
// blue behind the palette registers. The BIOS adds the DAC services and answers the display combination
// call, which is how a program tells a VGA from an EGA.
#pragma once

#include <array>

#include "machine/ega_card.h"

namespace machine {

class VgaCard : public EgaCard {
 public:
  static constexpr uint16_t kPelMask = 0x3C6;       // DAC index bits that take part
  static constexpr uint16_t kDacReadIndex = 0x3C7;  // write: entry to read next; read: DAC state
  static constexpr uint16_t kDacWriteIndex = 0x3C8;
  static constexpr uint16_t kDacData = 0x3C9;  // red, green, blue in turn, then the next entry
  static constexpr uint16_t kMiscOutputRead = 0x3CC;

  explicit VgaCard(Machine& machine) : EgaCard(machine) {}

  std::string_view Name() const override { return "vga"; }
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  void VideoBios(Registers& registers) override;
  double RefreshHz() const override { return 70.0; }

  // For inspection: one DAC entry, 6-bit red, green and blue.
  std::array<uint8_t, 3> DacEntry(uint8_t index) const { return dac_[index]; }

 protected:
  const ModeInfo* FindMode(uint8_t mode) const override;
  int CharacterHeight() const override { return 16; }
  const uint8_t* Font() const override;
  uint32_t PaletteColour(uint8_t value) const override;
  uint32_t ChunkyColour(uint8_t value) const override { return DacColour(value); }
  void LoadModeColours(const ModeInfo& mode) override;

 private:
  uint32_t DacColour(uint8_t index) const;

  std::array<std::array<uint8_t, 3>, 256> dac_{};
  uint8_t pel_mask_ = 0xFF;
  uint8_t dac_read_index_ = 0;
  uint8_t dac_write_index_ = 0;
  int dac_component_ = 0;
  bool dac_reading_ = false;
};

}  // namespace machine
