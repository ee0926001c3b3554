// IBM Monochrome Display Adapter: 4 KB of text memory at B000 (nothing above it), a 6845 CRT controller,
// 80x25 text in 14-line cells on a green monochrome monitor, and only BIOS mode 7.
#pragma once

#include <vector>

#include "machine/crtc6845.h"
#include "machine/plain_memory_card.h"

namespace machine {

class MdaCard : public PlainMemoryCard<MdaCard> {
 public:
  static constexpr uint32_t kMemoryStart = 0xB0000;
  static constexpr uint16_t kCrtcIndex = 0x3B4;         // 6845 index; every even port 3B0-3B6 reaches it
  static constexpr uint16_t kCrtcData = 0x3B5;          // 6845 data; every odd port 3B1-3B7 reaches it
  static constexpr uint16_t kModeControl = 0x3B8;       // write-only, bits below
  static constexpr uint16_t kStatus = 0x3BA;            // read-only, bits below
  static constexpr uint8_t kModeHighResolution = 0x01;  // must be set for the 16 MHz dot clock
  static constexpr uint8_t kModeVideoEnable = 0x08;     // 0 blanks the screen
  static constexpr uint8_t kModeBlink = 0x20;           // attribute bit 7 blinks instead of brightening
  static constexpr uint8_t kStatusRetrace = 0x01;       // horizontal (and vertical) retrace
  static constexpr uint8_t kStatusUnused = 0xF0;        // the upper bits read as ones

  explicit MdaCard(Machine& machine, size_t memory_size = 0x1000)
      : PlainMemoryCard(machine), memory_(memory_size, 0) {}

  std::string_view Name() const override { return "mda"; }
  bool Monochrome() const override { return true; }
  void WriteMemory(uint32_t linear, uint8_t value) override;
  uint8_t InspectMemory(uint32_t linear) const override;
  std::span<const uint8_t> MemoryCells() const override { return memory_; }
  bool HandlesPort(uint16_t port) const override { return port >= 0x3B0 && port <= kStatus; }
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  double RefreshHz() const override { return 50.0; }
  uint64_t BlinkPhase() const override;

 protected:
  void Draw(Frame& frame, const RenderScope& scope) const override;
  bool SetMode(uint8_t mode) override;
  void CursorChanged() override;
  // Mode 7 as the BIOS programs it: the 6845 table for 80x25 in 14-line cells, then the mode register.
  void ProgramTextMode();
  void DrawTextScreen(Frame& frame, const RenderScope& scope) const;
  void DrawBlank(Frame& frame, int width, int height) const;
  // Whether an address of the B000-B7FF window holds memory; the card decodes only its own 4 KB.
  virtual bool Decoded(uint32_t offset) const { return offset < memory_.size(); }

  std::vector<uint8_t> memory_;
  Crtc6845 crtc_;
  uint8_t mode_control_ = 0;
};

}  // namespace machine
