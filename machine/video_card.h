// A display adapter as a PC has it: its memory in the A000-BFFF window, its ports, its BIOS (INT 10h), its
// refresh timing and what it shows. The text-mode BIOS services every card shares live here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/registers.h"

namespace machine {

class Machine;

// What a card shows: RGBA pixels at the card's native resolution, plus the size it is presented at.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  int present_width = 0;      // 4:3 presentation size
  int present_height = 0;
};

class VideoCard {
 public:
  explicit VideoCard(Machine& machine) : machine_(machine) {}
  virtual ~VideoCard() = default;
  VideoCard(const VideoCard&) = delete;
  VideoCard& operator=(const VideoCard&) = delete;

  virtual std::string_view Name() const = 0;
  // Monochrome cards start in mode 7 and keep their text at B000.
  virtual bool Monochrome() const = 0;
  uint8_t PowerOnMode() const { return Monochrome() ? 7 : 3; }

  // The video window A0000-BFFFF. Addresses the card does not decode read 0xFF and ignore writes.
  virtual uint8_t ReadMemory(uint32_t linear) = 0;
  virtual void WriteMemory(uint32_t linear, uint8_t value) = 0;
  // What the memory holds at an address, without the side effects of a read (latches) and without cost.
  virtual uint8_t InspectMemory(uint32_t linear) const = 0;

  virtual bool HandlesPort(uint16_t port) const = 0;
  virtual uint8_t InPort(uint16_t port) = 0;
  virtual void OutPort(uint16_t port, uint8_t value) = 0;

  // INT 10h. The base implements the text services; cards add their modes and registers.
  virtual void VideoBios(Registers& registers);

  virtual double RefreshHz() const = 0;
  // The share of a frame spent in vertical retrace.
  virtual double RetraceShare() const { return 0.05; }

  virtual void Render(Frame& frame) const = 0;

  // Sets the BIOS data area and the screen as the card's BIOS leaves them at power-on.
  void PowerOn();

  // BIOS teletype output at the cursor: CR, LF, BS and BEL act as on a terminal, other bytes are glyphs.
  void Teletype(uint8_t character);

 protected:
  // Sets a BIOS mode; returns false when the card does not have it (the mode byte stays as it was).
  virtual bool SetMode(uint8_t mode) = 0;
  // Text modes 3 and 7: clears the text memory and sets the BIOS data area for 80x25.
  void SetTextMode(uint8_t mode);
  uint32_t TextBase() const;
  uint8_t Mode() const;

  Machine& machine_;
};

}  // namespace machine
