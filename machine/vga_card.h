// VGA: colour text at B800, the CGA, EGA and VGA graphics modes, the attribute palette and the DAC.
#pragma once

#include <array>

#include "machine/video_card.h"

namespace machine {

class VgaCard : public VideoCard {
 public:
  explicit VgaCard(Machine& machine) : VideoCard(machine) {}
  std::string_view Name() const override { return "vga"; }
  bool Monochrome() const override { return false; }
  uint8_t ReadMemory(uint32_t linear) override { return memory_[linear - 0xA0000]; }
  void WriteMemory(uint32_t linear, uint8_t value) override { memory_[linear - 0xA0000] = value; }
  uint8_t InspectMemory(uint32_t linear) const override { return memory_[linear - 0xA0000]; }
  bool HandlesPort(uint16_t port) const override { return port >= 0x3C0 && port <= 0x3DF; }
  uint8_t InPort(uint16_t port) override;
  void OutPort(uint16_t, uint8_t) override {}
  double RefreshHz() const override { return 70.0; }
  void Render(Frame& frame) const override;

 protected:
  bool SetMode(uint8_t mode) override;

 private:
  std::array<uint8_t, 0x20000> memory_{};
};

}  // namespace machine
