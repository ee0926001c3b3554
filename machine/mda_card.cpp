#include "machine/mda_card.h"

#include "machine/bios_data_area.h"
#include "machine/cp437_font.h"
#include "machine/machine.h"

namespace machine {

namespace {
// The BIOS's 6845 values for 80x25 monochrome text (R0-R15).
constexpr uint8_t kTextCrtc[16] = {
    0x61, 0x50, 0x52, 0x0F,  // horizontal total, displayed, sync position, sync width
    0x19, 0x06, 0x19, 0x19,  // vertical total, adjust, displayed, sync position
    0x02, 0x0D, 0x0B, 0x0C,  // interlace, max scan line, cursor start, cursor end
    0x00, 0x00, 0x00, 0x00,  // start address, cursor address
};
constexpr uint8_t kTextModeControl = 0x29;  // high resolution, video on, blink
constexpr uint16_t kCrtcPortWord = 0x3B4;   // what the BIOS leaves at 0040:0063
constexpr int kTextColumns = 80;
}  // namespace

void MdaCard::WriteMemory(uint32_t linear, uint8_t value) {
  const uint32_t offset = linear - kMemoryStart;
  if (linear < kMemoryStart || !Decoded(offset) || memory_[offset] == value) return;
  memory_[offset] = value;
  CellWritten(offset);
}

uint8_t MdaCard::InspectMemory(uint32_t linear) const {
  const uint32_t offset = linear - kMemoryStart;
  if (linear < kMemoryStart || !Decoded(offset)) return 0xFF;
  return memory_[offset];
}

uint8_t MdaCard::InPort(uint16_t port) {
  if (port == kStatus)
    return static_cast<uint8_t>(kStatusUnused | (RetraceForStatusRead() ? kStatusRetrace : 0));
  if (port <= 0x3B7 && (port & 1)) return crtc_.Read();
  return 0xFF;
}

void MdaCard::OutPort(uint16_t port, uint8_t value) {
  if (port <= 0x3B7) {
    if (crtc_.WritePort(port, value)) Touch();
  } else if (port == kModeControl) {
    mode_control_ = value;
    Touch();
  }
}

bool MdaCard::SetMode(uint8_t mode) {
  // The monochrome BIOS knows mode 7 only; any other request leaves the card and the data area alone.
  if (mode != 7) return false;
  ProgramTextMode();
  SetTextMode(7, kCrtcPortWord);
  machine_.Write8(Linear(bda::kSegment, bda::kModeControl), kTextModeControl);
  return true;
}

void MdaCard::ProgramTextMode() {
  for (uint8_t r = 0; r < 16; ++r) crtc_.Set(r, kTextCrtc[r]);
  mode_control_ = kTextModeControl;
  Touch();
}

void MdaCard::CursorChanged() {
  crtc_.PlaceCursor(CursorPosition(), CursorShape(), kTextColumns);
  Touch();
}

uint64_t MdaCard::BlinkPhase() const {
  return machine_.FrameNumber() >> 3;
}

void MdaCard::DrawBlank(Frame& frame, int width, int height) const {
  frame.SetSize(width, height);
  for (int y = 0; y < height; ++y) frame.Drew(y, {0, width});
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    frame.rgba[i] = frame.rgba[i + 1] = frame.rgba[i + 2] = 0;
    frame.rgba[i + 3] = 0xFF;
  }
}

void MdaCard::DrawTextScreen(Frame& frame, const RenderScope& scope) const {
  const int columns = crtc_.Columns();
  const int rows = crtc_.Rows();
  const int lines = crtc_.ScanLinesPerRow();
  if (!(mode_control_ & kModeVideoEnable)) {
    DrawBlank(frame, columns * 8, rows * lines);
    return;
  }
  const uint16_t start = crtc_.StartAddress();
  TextScreen s;
  s.columns = columns;
  s.rows = rows;
  s.cell_height = lines;
  s.font = kFont8x14;
  s.font_height = 14;
  s.monochrome = true;
  s.colours = kMonochromeColours;
  s.blink_enabled = (mode_control_ & kModeBlink) != 0;
  s.blink_on = CharacterBlinkOn();
  // The 6845 counts words; the card's 4 KB hold 2048 of them and wrap.
  s.cell = [this, start](int cell, uint8_t& character, uint8_t& attribute) {
    const uint32_t at = ((start + cell) * 2u) & 0x0FFF;
    character = memory_[at];
    attribute = memory_[at + 1];
  };
  ShowCrtcCursor(crtc_, start, s);
  DrawChangedCellsOnly(scope, 0x1000, start, s);
  DrawText(s, frame);
}

void MdaCard::Draw(Frame& frame, const RenderScope& scope) const {
  DrawTextScreen(frame, scope);
}

}  // namespace machine
