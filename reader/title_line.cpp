#include "reader/title_line.h"

#include "picture/ilbm_loader.h"
#include "reader/display_form.h"
#include "reader/menu.h"
#include "core/view_state.h"

uint8_t TitleBuffer[kTitleBufferSize];

void ResetTitleLineState() {
  for (uint8_t& c : TitleBuffer) c = 0;
}

namespace {

constexpr uint16_t kTitleStripRows = 20;
constexpr uint16_t kStripFirstByte = 8;
constexpr uint16_t kStripBytes = 64;
constexpr uint16_t kGlyphTopRow = 7;
constexpr uint16_t kUnderlineRow = 17;
constexpr uint16_t kGlyphRows = 10;
constexpr uint16_t kCentreByte = 40;
constexpr uint16_t kTerminatorSearch = 80;
// What the cleared strip holds: a longer title would reach into the page-arrow corners of the icon bar,
// or past the left edge of the screen, so only its first 32 characters are drawn.
constexpr uint16_t kMaxTitleChars = kStripBytes / 2;

// Reads a title from near or far memory.
struct TitleCursor {
  const uint8_t* near_bytes;
  platform::FarPtr far_bytes;

  uint8_t At(uint16_t i) const {
    if (near_bytes) return near_bytes[i];
    return platform::PeekByte(far_bytes.segment, static_cast<uint16_t>(far_bytes.offset + i));
  }
};

// A glyph row with every pixel repeated once beside itself.
uint16_t Widen(uint8_t row) {
  uint16_t wide = 0;
  for (int bit = 7; bit >= 0; --bit) {
    const uint16_t pixel = (row >> bit) & 1;
    wide = static_cast<uint16_t>((wide << 2) | (pixel << 1) | pixel);
  }
  return wide;
}

void DrawTitleFrom(const TitleCursor& text) {
  uint16_t n = 0;
  while (n < kTerminatorSearch && text.At(n) != 0) ++n;
  if (n > kMaxTitleChars) n = kMaxTitleChars;

  for (uint16_t row = 0; row < kTitleStripRows; ++row) {
    platform::FillFar(platform::FarPtr{PageImage, static_cast<uint16_t>(row * kPageRowBytes + kStripFirstByte)}, 0,
                      kStripBytes);
  }
  const uint16_t left = static_cast<uint16_t>(kCentreByte - n);
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t code = text.At(i);
    // Tabs and other codes without a glyph leave a blank cell.
    if (!HasGlyph(code)) continue;
    const uint8_t glyph = static_cast<uint8_t>(code - kFirstGlyphCode);
    for (uint16_t r = 0; r < kGlyphRows; ++r) {
      const uint16_t wide = Widen(FontSheet[r * kFontSheetRowBytes + glyph]);
      const uint16_t at = static_cast<uint16_t>((kGlyphTopRow + r) * kPageRowBytes + left + 2 * i);
      platform::PokeByte(PageImage, at, static_cast<uint8_t>(wide >> 8));
      platform::PokeByte(PageImage, static_cast<uint16_t>(at + 1), static_cast<uint8_t>(wide));
    }
  }
  if (n > 0) {
    platform::FillFar(platform::FarPtr{PageImage, static_cast<uint16_t>(kUnderlineRow * kPageRowBytes + left)}, 0xFF,
                      static_cast<uint16_t>(2 * n));
  }
}

bool EndsTitleLine(uint8_t byte) { return byte == LineEnd || byte == PageBreak || byte == RuleMark; }

// The visible text of the menu line whose link name starts at CurrentLink, cut to what TitleBuffer holds.
void BuildArticleTitle() {
  const uint16_t body = MenuPageIndex[0];
  uint16_t start = CurrentLink > body ? CurrentLink : body;
  while (start > body && !EndsTitleLine(platform::PeekByte(MenuText, static_cast<uint16_t>(start - 1)))) --start;
  uint16_t n = 0;
  while (n < kTitleBufferSize - 1) {
    const uint8_t byte = platform::PeekByte(MenuText, static_cast<uint16_t>(start + n));
    // The line ends are checked too, so a damaged CurrentLink cannot lead the copy out of the menu.
    if (byte == LinkMark || byte == TextEnd || EndsTitleLine(byte)) break;
    TitleBuffer[n++] = byte;
  }
  TitleBuffer[n] = 0x00;
}

}  // namespace

void DrawTitle(const uint8_t* text) { DrawTitleFrom(TitleCursor{text, {0, 0}}); }

void DrawTitleAt(platform::FarPtr text) { DrawTitleFrom(TitleCursor{nullptr, text}); }

void ShowTitleLine() {
  if (ViewMode == View::Menu) {
    DrawTitleAt(platform::FarPtr{MenuText, 0});
    return;
  }
  BuildArticleTitle();
  DrawTitle(TitleBuffer);
}
