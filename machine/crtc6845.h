// The Motorola 6845 CRT controller of the MDA, Hercules and CGA cards: an index port selects one of its
// registers, a data port writes it. What the card shows (columns, rows, scan lines per row, where the
// screen starts, the cursor) follows from these registers.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

class Crtc6845 {
 public:
  static constexpr uint8_t kHorizontalTotal = 0;      // R0: character times per scan line, minus one
  static constexpr uint8_t kHorizontalDisplayed = 1;  // R1: characters shown per row
  static constexpr uint8_t kHorizontalSync = 2;       // R2: character time where horizontal sync starts
  static constexpr uint8_t kSyncWidth = 3;            // R3: horizontal sync width
  static constexpr uint8_t kVerticalTotal = 4;        // R4: character rows per frame, minus one
  static constexpr uint8_t kVerticalAdjust = 5;       // R5: extra scan lines after the last row
  static constexpr uint8_t kVerticalDisplayed = 6;    // R6: character rows shown
  static constexpr uint8_t kVerticalSync = 7;         // R7: row where vertical sync starts
  static constexpr uint8_t kInterlace = 8;            // R8: interlace mode
  static constexpr uint8_t kMaxScanLine = 9;          // R9: scan lines per row, minus one
  static constexpr uint8_t kCursorStart = 10;         // R10: first cursor scan line; bits 5-6 blink mode
  static constexpr uint8_t kCursorEnd = 11;           // R11: last cursor scan line
  static constexpr uint8_t kStartHigh = 12;           // R12: start address, high byte
  static constexpr uint8_t kStartLow = 13;            // R13: start address, low byte
  static constexpr uint8_t kCursorHigh = 14;          // R14: cursor address, high byte
  static constexpr uint8_t kCursorLow = 15;           // R15: cursor address, low byte
  static constexpr uint8_t kRegisterCount = 18;       // R16/R17 hold the light pen address
  static constexpr uint8_t kCursorOff = 0x20;         // blink mode 01 in R10: no cursor

  void SelectRegister(uint8_t index) { index_ = index & 0x1F; }
  // Writes the selected register; false when the write changed nothing the screen shows.
  bool Write(uint8_t value) {
    if (index_ >= kCursorHigh + 2) return false;  // the light pen registers are read-only
    if (registers_[index_] == value) return false;
    registers_[index_] = value;
    return true;
  }
  // Only the cursor and light pen registers can be read back.
  uint8_t Read() const {
    return index_ >= kCursorHigh && index_ < kRegisterCount ? registers_[index_] : 0x00;
  }
  // A write to one of the card's 6845 ports: odd ports write the selected register, even ones select it.
  // False when the write changed nothing the screen shows.
  bool WritePort(uint16_t port, uint8_t value) {
    if (port & 1) return Write(value);
    SelectRegister(value);
    return false;
  }
  // The BIOS cursor (row in the high byte, column in the low one, on a screen `columns` wide) and its
  // shape (first and last scan line) into R14/R15 and R10/R11.
  void PlaceCursor(uint16_t position, uint16_t shape, uint16_t columns) {
    const uint16_t address = static_cast<uint16_t>((position >> 8) * columns + (position & 0xFF));
    registers_[kCursorHigh] = static_cast<uint8_t>(address >> 8);
    registers_[kCursorLow] = static_cast<uint8_t>(address);
    registers_[kCursorStart] = static_cast<uint8_t>(shape >> 8);
    registers_[kCursorEnd] = static_cast<uint8_t>(shape);
  }
  void Set(uint8_t index, uint8_t value) { registers_[index] = value; }
  uint8_t Get(uint8_t index) const { return registers_[index]; }

  // The screen layout, kept within what a monitor could show.
  int Columns() const { return Clamp(registers_[kHorizontalDisplayed], 1, 132); }
  int Rows() const { return Clamp(registers_[kVerticalDisplayed], 1, 127); }
  int ScanLinesPerRow() const { return (registers_[kMaxScanLine] & 0x1F) + 1; }
  uint16_t StartAddress() const {
    return static_cast<uint16_t>(((registers_[kStartHigh] & 0x3F) << 8) | registers_[kStartLow]);
  }
  uint16_t CursorAddress() const {
    return static_cast<uint16_t>(((registers_[kCursorHigh] & 0x3F) << 8) | registers_[kCursorLow]);
  }
  int CursorStartLine() const { return registers_[kCursorStart] & 0x1F; }
  int CursorEndLine() const { return registers_[kCursorEnd] & 0x1F; }
  bool CursorShown() const { return (registers_[kCursorStart] & 0x60) != kCursorOff; }
  // Blink mode 11 blinks at half the usual rate.
  bool CursorSlowBlink() const { return (registers_[kCursorStart] & 0x60) == 0x60; }

 private:
  static int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

  uint8_t index_ = 0;
  std::array<uint8_t, kRegisterCount> registers_{};
};

}  // namespace machine
