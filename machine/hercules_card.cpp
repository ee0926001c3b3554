/*
 * Adds the Hercules bitmap to the MDA card. Writes to the configuration port decide which mode
 * control bits reach the MDA code, so graphics can only be selected after that port allows it.
 * Draw defers to the MDA text screen unless graphics is shown.
 */
#include "machine/hercules_card.h"

#include "machine/machine.h"

namespace machine {

namespace {
constexpr int kDotsPerCharacter = 16;  // in graphics each character time shows one word: 16 pixels
}

uint8_t HerculesCard::InPort(uint16_t port) {
  if (port == kStatus) {
    // During retrace both the Hercules vertical retrace bit and the MDA retrace bit are set;
    // otherwise every bit reads 0.
    return RetraceForStatusRead() ? static_cast<uint8_t>(kStatusVerticalRetrace | kStatusRetrace) : 0;
  }
  return MdaCard::InPort(port);
}

void HerculesCard::OutPort(uint16_t port, uint8_t value) {
  if (port == kConfig) {
    // Only the two switch bits are kept. Clearing them later leaves mode control bits already
    // stored as they are.
    config_ = value & (kConfigAllowGraphics | kConfigSecondPage);
    Touch();
    return;
  }
  if (port == kModeControl) {
    // Without the configuration switch's permission the graphics and page bits stay off.
    if (!(config_ & kConfigAllowGraphics)) value = static_cast<uint8_t>(value & ~kModeGraphics);
    if (!(config_ & kConfigSecondPage)) value = static_cast<uint8_t>(value & ~kModeSecondPage);
  }
  MdaCard::OutPort(port, value);
}

uint64_t HerculesCard::BlinkPhase() const {
  return GraphicsShown() ? 0 : MdaCard::BlinkPhase();
}

void HerculesCard::Draw(Frame& frame, const RenderScope& scope) const {
  if (!GraphicsShown()) {
    DrawTextScreen(frame, scope);
    return;
  }
  const int columns = crtc_.Columns();
  const int lines = crtc_.ScanLinesPerRow();
  const int width = columns * kDotsPerCharacter;
  const int height = crtc_.Rows() * lines;
  if (!(mode_control_ & kModeVideoEnable)) {
    DrawBlank(frame, width, height);
    return;
  }
  frame.SetSize(width, height);
  const uint32_t page = (mode_control_ & kModeSecondPage) ? kPageSize : 0;
  const uint16_t start = crtc_.StartAddress();
  const BitExpansion& expand = Expansion(0, kMonochromeColours[7]);
  for (int y = scope.Next(0); y < height; y = scope.Next(y + 1)) {
    // The row address counts words; the scan line within the row picks one of four 8 KB banks.
    const uint32_t bank = page + static_cast<uint32_t>(y % lines & 3) * kBankSize;
    const uint32_t row_start =
        (static_cast<uint32_t>(start) + static_cast<uint32_t>(y / lines) * columns) * 2;
    LineSpan bytes;
    CellsToDraw(scope, y, bank, kBankSize, row_start, static_cast<uint32_t>(width / 8), bytes);
    if (bytes.Empty()) continue;
    uint8_t* p = frame.DrawBytes(y, bytes, 8);
    for (int byte = bytes.first; byte < bytes.end; ++byte, p += 32) {
      expand.Put(memory_[bank + ((row_start + byte) & (kBankSize - 1))], p);
    }
  }
}

}  // namespace machine
