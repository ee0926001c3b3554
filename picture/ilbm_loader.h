// The IFF ILBM reader: checks the FORM's structure, keeps the header and the colour map, and hands the
// BODY to the icon sheet, the font sheet or a picture path. Also the row decoders the picture paths use.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"


struct BitmapHeaderFields {
  uint16_t width;
  uint16_t height;
  uint8_t planes;
  uint8_t masking;
  uint8_t compression;
};

inline constexpr uint16_t kPaletteColours = 32;
struct PaletteData {
  uint8_t rgb[kPaletteColours * 3];  // red, green, blue per colour, 8-bit, in the CMAP's order
  uint16_t colour_count;             // 2 to the power of the planes
};

enum class Purpose : uint8_t { Picture = 0, IconSheet = 1, FontSheet = 2 };

inline constexpr uint16_t kIconSheetRowBytes = 80;
inline constexpr uint16_t kIconSheetRows = 84;
inline constexpr uint16_t kFontSheetRowBytes = 192;
inline constexpr uint16_t kFontSheetRows = 10;
inline constexpr uint16_t kSlotBytes = 80;
inline constexpr uint8_t kMaxPlanes = 5;
// Five plane slots and the slot a mask row is decoded into and dropped.
inline constexpr uint16_t kRowBufferSize = kSlotBytes * (kMaxPlanes + 1);
inline constexpr uint8_t kMaskSlot = kMaxPlanes;

extern BitmapHeaderFields BitmapHeader;
extern PaletteData Palette;
// 0 before BMHD, 1 after it, 2 after CMAP, 3 after BODY; FindEntry puts it back to 0.
extern uint8_t ChunkStage;
extern Purpose LoadPurpose;
// 640x84, one bit per pixel, rows of 80 bytes; the icon bar cuts its icons from it.
extern uint8_t IconSheet[kIconSheetRows * kIconSheetRowBytes];
// 192 glyphs of 8x10: byte g of row r is pixel row r of glyph g, which draws font code g + 0x20.
extern uint8_t FontSheet[kFontSheetRows * kFontSheetRowBytes];
extern uint8_t RowBuffer[kRowBufferSize];

// Bytes of one plane row in the file: rows are padded to a multiple of 16 pixels.
uint16_t PlaneRowBytes();

// Whether the picture described by BitmapHeader is shown in black and white on AdapterKind.
bool TakesMonochromePath();
// Reads the entry FindEntry has just opened as an ILBM, for LoadPurpose.
Status LoadIlbm();
// Start-up: the icon sheet from "BL-ICON.LBM" (-15, -16) and the font sheet from "BL-FONT.LBM" (-20, -21).
Status LoadIcons();
Status LoadFont();
// The next row of a picture's BODY, plane k in slot k; fails with 11 (plain) or 17 (ByteRun1).
Status DecodePictureRow();
// The four pixels of a nibble of a plane row as the bytes of a word, leftmost in the lowest byte, each 0 or
// 1: the multiplication lays bit 3-j of the nibble at bit 8j+3, and no two of its copies overlap, so
// nothing carries. No table: the reader keeps no buffer beyond its palette and row buffer.
inline uint32_t NibblePixels(uint8_t nibble) { return ((nibble * uint32_t{0x08040201}) >> 3) & uint32_t{0x01010101}; }
// The colour indices of the eight pixels of byte column `column` of the decoded row, left to right, as two
// words of four, leftmost in the lowest byte: plane k (RowBuffer slot k) gives bit k of each. Inline: it
// is the inner loop of both colour conversions.
inline void PixelColourWords(uint16_t column, uint8_t planes, uint32_t words[2]) {
  if (planes > kMaxPlanes) planes = kMaxPlanes;
  uint32_t left = 0;
  uint32_t right = 0;
  for (uint8_t k = 0; k < planes; ++k) {
    const uint8_t bits = RowBuffer[k * kSlotBytes + column];
    left |= NibblePixels(static_cast<uint8_t>(bits >> 4)) << k;
    right |= NibblePixels(static_cast<uint8_t>(bits & 0x0F)) << k;
  }
  words[0] = left;
  words[1] = right;
}
// The same as eight bytes, one a pixel.
inline void PixelColours(uint16_t column, uint8_t planes, uint8_t colours[8]) {
  uint32_t words[2];
  PixelColourWords(column, planes, words);
  for (uint8_t i = 0; i < 8; ++i) colours[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
}
// n ByteRun1 rows of row_bytes each into slots 0, 1, ...; fails with 17.
Status DecodeByteRun1Rows(uint8_t rows, uint16_t row_bytes);

void ResetIlbmLoaderState();
