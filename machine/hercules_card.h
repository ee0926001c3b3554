// Hercules Graphics Card: the monochrome text of the MDA plus 64 KB of memory at B000-BFFF that the 6845 can
// show as a 720-dot-wide bitmap. Which layout is shown (width, lines, banks) follows from the 6845 registers
// the program writes; the BIOS knows text mode 7 only.
#pragma once

#include "machine/mda_card.h"

namespace machine {

class HerculesCard : public MdaCard {
 public:
  static constexpr uint16_t kConfig = 0x3BF;               // write-only configuration switch, bits below
  static constexpr uint8_t kConfigAllowGraphics = 0x01;    // lets mode control bit 1 select graphics
  static constexpr uint8_t kConfigSecondPage = 0x02;       // maps B800-BFFF and lets bit 7 show that page
  static constexpr uint8_t kModeGraphics = 0x02;           // mode control: graphics instead of text
  static constexpr uint8_t kModeSecondPage = 0x80;         // mode control: show the page at B800
  static constexpr uint8_t kStatusVerticalRetrace = 0x80;  // status: set during vertical retrace
  static constexpr uint32_t kPageSize = 0x8000;
  static constexpr uint32_t kBankSize = 0x2000;  // one scan line of each character row per bank

  explicit HerculesCard(Machine& machine) : MdaCard(machine, 0x10000) {}

  std::string_view Name() const override { return "hercules"; }
  bool HandlesPort(uint16_t port) const override { return MdaCard::HandlesPort(port) || port == kConfig; }
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  uint64_t BlinkPhase() const override;

 protected:
  void Draw(Frame& frame, const RenderScope& scope) const override;
  bool Decoded(uint32_t offset) const override {
    return offset < kPageSize || (offset < 2 * kPageSize && (config_ & kConfigSecondPage));
  }

 private:
  bool GraphicsShown() const { return (mode_control_ & kModeGraphics) != 0; }

  uint8_t config_ = 0;
};

}  // namespace machine
