// IBM Color Graphics Adapter: 16 KB at B800 (repeated up to BFFF), a 6845 CRT controller, a mode and a
// colour register, an RGBI monitor. BIOS modes 3 (80x25 text in 8x8 cells) and 6 (640x200, two colours);
// what is shown follows from the registers.
#pragma once

#include <array>

#include "machine/crtc6845.h"
#include "machine/plain_memory_card.h"

namespace machine {

class CgaCard : public PlainMemoryCard<CgaCard> {
 public:
  static constexpr uint32_t kMemoryStart = 0xB8000;
  static constexpr uint32_t kMemorySize = 0x4000;
  static constexpr uint16_t kCrtcIndex = 0x3D4;      // 6845 index; every even port 3D0-3D6 reaches it
  static constexpr uint16_t kCrtcData = 0x3D5;       // 6845 data; every odd port 3D1-3D7 reaches it
  static constexpr uint16_t kModeControl = 0x3D8;    // write-only, bits below
  static constexpr uint16_t kColourSelect = 0x3D9;   // write-only: border/background or foreground, palette
  static constexpr uint16_t kStatus = 0x3DA;         // read-only, bits below
  static constexpr uint8_t kModeHighResText = 0x01;  // 80-column text
  static constexpr uint8_t kModeGraphics = 0x02;     // graphics instead of text
  static constexpr uint8_t kModeMonochrome = 0x04;   // colour burst off
  static constexpr uint8_t kModeVideoEnable = 0x08;  // 0 blanks the screen
  static constexpr uint8_t kModeHighResGraphics = 0x10;  // 640 dots, one bit each
  static constexpr uint8_t kModeBlink = 0x20;            // attribute bit 7 blinks instead of brightening
  static constexpr uint8_t kStatusDisplayOff = 0x01;     // horizontal or vertical retrace
  static constexpr uint8_t kStatusVerticalRetrace = 0x08;

  explicit CgaCard(Machine& machine) : PlainMemoryCard(machine) {}

  std::string_view Name() const override { return "cga"; }
  bool Monochrome() const override { return false; }
  void WriteMemory(uint32_t linear, uint8_t value) override;
  uint8_t InspectMemory(uint32_t linear) const override;
  std::span<const uint8_t> MemoryCells() const override { return memory_; }
  bool HandlesPort(uint16_t port) const override { return port >= 0x3D0 && port <= kStatus; }
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t port, uint8_t value) override;
  double RefreshHz() const override { return 60.0; }
  uint64_t BlinkPhase() const override;

 protected:
  void Draw(Frame& frame, const RenderScope& scope) const override;
  bool SetMode(uint8_t mode) override;
  void CursorChanged() override;

 private:
  void Program(const uint8_t (&crtc)[16], uint8_t mode_control, uint8_t colour_select);
  void DrawGraphics(Frame& frame, const RenderScope& scope) const;

  std::array<uint8_t, kMemorySize> memory_{};
  Crtc6845 crtc_;
  uint8_t mode_control_ = 0;
  uint8_t colour_select_ = 0;
};

}  // namespace machine
