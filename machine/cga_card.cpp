#include "machine/cga_card.h"

#include "machine/bios_data_area.h"
#include "machine/cp437_font.h"
#include "machine/machine.h"

namespace machine {

namespace {
// The BIOS's 6845 values (R0-R15) for 80x25 text and for the 640x200 graphics of mode 6.
constexpr uint8_t kTextCrtc[16] = {
    0x71, 0x50, 0x5A, 0x0A,  // horizontal total, displayed, sync position, sync width
    0x1F, 0x06, 0x19, 0x1C,  // vertical total, adjust, displayed, sync position
    0x02, 0x07, 0x06, 0x07,  // interlace, max scan line, cursor start, cursor end
    0x00, 0x00, 0x00, 0x00,  // start address, cursor address
};
constexpr uint8_t kGraphicsCrtc[16] = {
    0x38, 0x28, 0x2D, 0x0A,  // horizontal total, displayed, sync position, sync width
    0x7F, 0x06, 0x64, 0x70,  // vertical total, adjust, displayed, sync position
    0x02, 0x01, 0x06, 0x07,  // interlace, max scan line, cursor start, cursor end
    0x00, 0x00, 0x00, 0x00,  // start address, cursor address
};
constexpr uint8_t kTextModeControl = 0x29;  // 80 columns, video on, blink
constexpr uint8_t kTextColourSelect = 0x30;
constexpr uint8_t kMode6Control = 0x1E;       // graphics, colour burst off, video on, 640 dots
constexpr uint8_t kMode6ColourSelect = 0x3F;  // white foreground
constexpr uint16_t kCrtcPortWord = 0x3D4;
constexpr uint32_t kBankSize = 0x2000;  // odd scan lines live 8 KB above the even ones
constexpr int kTextColumns = 80;
}  // namespace

void CgaCard::WriteMemory(uint32_t linear, uint8_t value) {
  if (linear < kMemoryStart) return;
  const uint32_t index = (linear - kMemoryStart) & (kMemorySize - 1);
  uint8_t& cell = memory_[index];
  if (cell == value) return;
  cell = value;
  CellWritten(index);
}

uint8_t CgaCard::InspectMemory(uint32_t linear) const {
  // The 16 KB repeat through B800-BFFF; nothing answers below B800.
  if (linear < kMemoryStart) return 0xFF;
  return memory_[(linear - kMemoryStart) & (kMemorySize - 1)];
}

uint8_t CgaCard::InPort(uint16_t port) {
  if (port == kStatus) {
    return RetraceForStatusRead() ? static_cast<uint8_t>(kStatusVerticalRetrace | kStatusDisplayOff) : 0;
  }
  if (port <= 0x3D7 && (port & 1)) return crtc_.Read();
  return 0xFF;
}

void CgaCard::OutPort(uint16_t port, uint8_t value) {
  if (port <= 0x3D7) {
    if (crtc_.WritePort(port, value)) Touch();
  } else if (port == kModeControl) {
    mode_control_ = value;
    Touch();
  } else if (port == kColourSelect) {
    colour_select_ = value;
    Touch();
  }
}

void CgaCard::Program(const uint8_t (&crtc)[16], uint8_t mode_control, uint8_t colour_select) {
  for (uint8_t r = 0; r < 16; ++r) crtc_.Set(r, crtc[r]);
  mode_control_ = mode_control;
  colour_select_ = colour_select;
  machine_.Write8(Linear(bda::kSegment, bda::kModeControl), mode_control);
  machine_.Write8(Linear(bda::kSegment, bda::kModeControl + 1), colour_select);
  Touch();
}

bool CgaCard::SetMode(uint8_t mode) {
  if (mode == 3) {
    Program(kTextCrtc, kTextModeControl, kTextColourSelect);
    SetTextMode(3, kCrtcPortWord);
    return true;
  }
  if (mode == 6) {
    Program(kGraphicsCrtc, kMode6Control, kMode6ColourSelect);
    memory_.fill(0);
    AllCellsWritten();
    SetGraphicsMode(6, kCrtcPortWord, 80, static_cast<uint16_t>(kMemorySize));
    return true;
  }
  return false;
}

void CgaCard::CursorChanged() {
  crtc_.PlaceCursor(CursorPosition(), CursorShape(), kTextColumns);
  Touch();
}

uint64_t CgaCard::BlinkPhase() const {
  return (mode_control_ & kModeGraphics) ? 0 : machine_.FrameNumber() >> 3;
}

void CgaCard::Draw(Frame& frame, const RenderScope& scope) const {
  if (mode_control_ & kModeGraphics) {
    DrawGraphics(frame, scope);
    return;
  }
  const int columns = crtc_.Columns();
  const int rows = crtc_.Rows();
  const int lines = crtc_.ScanLinesPerRow();
  const uint16_t start = crtc_.StartAddress();
  TextScreen s;
  s.columns = columns;
  s.rows = rows;
  s.cell_height = lines;
  s.font = kFont8x8;
  s.font_height = 8;
  s.colours = kRgbiColours;
  s.blink_enabled = (mode_control_ & kModeBlink) != 0;
  s.blink_on = CharacterBlinkOn();
  const bool enabled = (mode_control_ & kModeVideoEnable) != 0;
  s.cell = [this, start, enabled](int cell, uint8_t& character, uint8_t& attribute) {
    const uint32_t at = ((start + cell) * 2u) & (kMemorySize - 1);
    character = enabled ? memory_[at] : 0;
    attribute = enabled ? memory_[at + 1] : 0;
  };
  if (enabled) ShowCrtcCursor(crtc_, start, s);
  DrawChangedCellsOnly(scope, kMemorySize, start, s);
  DrawText(s, frame);
}

void CgaCard::DrawGraphics(Frame& frame, const RenderScope& scope) const {
  const bool high = (mode_control_ & kModeHighResGraphics) != 0;
  const int columns = crtc_.Columns();
  const int lines = crtc_.ScanLinesPerRow();
  // Each character time shows one word: 16 dots of one bit, or 8 dots of two bits.
  const int width = columns * (high ? 16 : 8);
  const int height = crtc_.Rows() * lines;
  frame.SetSize(width, height);
  const bool enabled = (mode_control_ & kModeVideoEnable) != 0;
  // 640 dots: background black, foreground from the colour register. 320 dots: background from the colour
  // register, then green/red/brown or cyan/magenta/white, bright with bit 4.
  uint32_t colours[4];
  if (high) {
    colours[0] = kRgbiColours[0];
    colours[1] = kRgbiColours[colour_select_ & 0x0F];
  } else {
    const int bright = (colour_select_ & 0x10) ? 8 : 0;
    const bool second = (colour_select_ & 0x20) != 0;
    colours[0] = kRgbiColours[colour_select_ & 0x0F];
    colours[1] = kRgbiColours[(second ? 3 : 2) + bright];
    colours[2] = kRgbiColours[(second ? 5 : 4) + bright];
    colours[3] = kRgbiColours[(second ? 7 : 6) + bright];
  }
  const uint16_t start = crtc_.StartAddress();
  // Each line shows two bytes a character time, one bank.
  const int line_bytes = columns * 2;
  const int dots_per_byte = high ? 8 : 4;
  if (high && enabled) {
    const BitExpansion& expand = Expansion(colours[0], colours[1]);
    for (int y = scope.Next(0); y < height; y = scope.Next(y + 1)) {
      const uint32_t bank = static_cast<uint32_t>(y % lines & 1) * kBankSize;
      const uint32_t row_start =
          (static_cast<uint32_t>(start) + static_cast<uint32_t>(y / lines) * columns) * 2;
      LineSpan bytes;
      CellsToDraw(scope, y, bank, kBankSize, row_start, static_cast<uint32_t>(line_bytes), bytes);
      if (bytes.Empty()) continue;
      uint8_t* p = frame.DrawBytes(y, bytes, 8);
      for (int byte = bytes.first; byte < bytes.end; ++byte, p += 32) {
        expand.Put(memory_[(bank + ((row_start + byte) & (kBankSize - 1))) & (kMemorySize - 1)], p);
      }
    }
    return;
  }
  for (int y = scope.Next(0); y < height; y = scope.Next(y + 1)) {
    // The scan line within the row selects the bank, as on every CGA.
    const uint32_t bank = static_cast<uint32_t>(y % lines & 1) * kBankSize;
    const uint32_t row_start =
        (static_cast<uint32_t>(start) + static_cast<uint32_t>(y / lines) * columns) * 2;
    LineSpan bytes;
    CellsToDraw(scope, y, bank, kBankSize, row_start, static_cast<uint32_t>(line_bytes), bytes);
    if (bytes.Empty()) continue;
    uint8_t* p = frame.DrawBytes(y, bytes, dots_per_byte);
    for (int x = bytes.first * dots_per_byte; x < bytes.end * dots_per_byte; ++x, p += 4) {
      const int byte = high ? x / 8 : x / 4;
      const uint8_t bits =
          enabled ? memory_[(bank + ((row_start + byte) & (kBankSize - 1))) & (kMemorySize - 1)] : 0;
      const int index = high ? (bits >> (7 - x % 8)) & 1 : (bits >> (6 - 2 * (x % 4))) & 3;
      const uint32_t rgb = enabled ? colours[index] : 0;
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
      p[3] = 0xFF;
    }
  }
}

}  // namespace machine
