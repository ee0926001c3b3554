#include "picture/colour_loaders.h"

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "picture/ilbm_loader.h"
#include "picture/mono_converter.h"
#include "platform/platform.h"
#include "core/view_state.h"

uint16_t ColourRowBytes;
uint8_t EgaPaletteRegisters[16];
const uint8_t IdentityPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                     0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x00};

namespace {

constexpr uint16_t kWideRowBytes = kSlotBytes;
constexpr uint16_t kNarrowRowBytes = 40;
constexpr uint16_t kParagraph = 16;

// The DAC takes 6-bit components.
void ConvertPaletteForDac(uint16_t colours) {
  for (uint16_t i = 0; i < colours * 3; ++i) Palette.rgb[i] = static_cast<uint8_t>(Palette.rgb[i] >> 2);
}

// Every row is decoded at the file's own row length, so pictures of any width up to 640 keep the stream
// in step; the image keeps what fits its lines.
Status DecodeColourRow() {
  if (DecodePictureRow().failed) return Status::Fail(kColourRowUnreadable);
  return Status::Ok();
}

// The colour indices of the decoded row, a byte a pixel. Sixteen columns at a time, the last sixteen
// overlapping the ones before: a count that compilers turn into whole vector steps (eight columns left
// over cost as much as the thirty-two before them).
void ChunkyRow(uint8_t pixels[kChunkyWidth]) {
  constexpr uint16_t kColumns = kChunkyWidth / 8;
  constexpr uint16_t kGroup = 16;
  static_assert(kColumns >= kGroup);
  for (uint16_t group = 0; group < kColumns; group = static_cast<uint16_t>(group + kGroup)) {
    const uint16_t first = group + kGroup <= kColumns ? group : kColumns - kGroup;
    for (uint16_t j = first; j < first + kGroup; ++j) PixelColours(j, kMaxPlanes, pixels + 8 * j);
  }
}

}  // namespace

uint8_t EgaPaletteValue(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>(((blue >> 7) & 1) | (((green >> 7) & 1) << 1) | (((red >> 7) & 1) << 2) |
                              (((blue >> 6) & 1) << 3) | (((green >> 6) & 1) << 4) | (((red >> 6) & 1) << 5));
}

Status LoadPlanarBody() {
  const uint16_t height = BitmapHeader.height;
  // Lines past 256 would fall outside the tallest screen these pictures get.
  if (height > kTallestPicture) return Status::Fail(kHeaderRefused);
  ColourRowBytes = BitmapHeader.width > kNarrowPictureWidth ? kWideRowBytes : kNarrowRowBytes;
  // A tall wide image is larger than a segment, so each line is addressed from its own paragraph.
  const uint16_t line_paragraphs = static_cast<uint16_t>(kColourPlanes * ColourRowBytes / kParagraph);
  uint16_t block = 0;
  BL8_TRY(AllocateParagraphs(static_cast<uint16_t>(height * line_paragraphs), block));
  PageImage = block;
  for (uint16_t y = 0; y < height; ++y) {
    BL8_TRY(DecodeColourRow());
    // One copy a line: wide rows lie in the RowBuffer's slots as they lie in the line; narrow ones are
    // gathered first.
    const platform::FarPtr line{static_cast<uint16_t>(block + y * line_paragraphs), 0};
    if (ColourRowBytes == kSlotBytes) {
      platform::CopyToFar(line, RowBuffer, kColourPlanes * kSlotBytes);
    } else {
      uint8_t gathered[kColourPlanes * kNarrowRowBytes];
      for (uint16_t k = 0; k < kColourPlanes; ++k) {
        for (uint16_t i = 0; i < kNarrowRowBytes; ++i) gathered[k * kNarrowRowBytes + i] = RowBuffer[k * kSlotBytes + i];
      }
      platform::CopyToFar(line, gathered, sizeof gathered);
    }
  }
  if (AdapterKind == kAdapterEga) {
    for (uint16_t c = 0; c < 16; ++c) {
      const uint8_t* rgb = Palette.rgb + 3 * c;
      EgaPaletteRegisters[c] = EgaPaletteValue(rgb[0], rgb[1], rgb[2]);
    }
  } else {
    ConvertPaletteForDac(16);
  }
  return Status::Ok();
}

Status LoadChunkyBody() {
  uint16_t block = 0;
  BL8_TRY(AllocateBlock(kChunkyImageBytes, block));
  PageImage = block;
  // Shorter pictures leave the lines below them black.
  platform::FillFar(platform::FarPtr{block, 0}, 0, kChunkyImageBytes);
  const uint16_t lines = BitmapHeader.height < kChunkyLines ? BitmapHeader.height : kChunkyLines;
  uint8_t pixels[kChunkyWidth];
  for (uint16_t y = 0; y < lines; ++y) {
    BL8_TRY(DecodeColourRow());
    ChunkyRow(pixels);
    platform::CopyToFar(platform::FarPtr{block, static_cast<uint16_t>(y * kChunkyWidth)}, pixels, kChunkyWidth);
  }
  ConvertPaletteForDac(kMaxColours);
  return Status::Ok();
}

void ResetColourLoaderState() {
  ColourRowBytes = kWideRowBytes;
  for (uint8_t& r : EgaPaletteRegisters) r = 0;
}
