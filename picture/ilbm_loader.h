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
// One round of transposing an 8x8 bit matrix held a row a byte: for every pair of rows r and r + size (r
// with bit `size` of its number clear), the bits mask << size of row r change places with the bits mask of
// row r + size.
inline void SwapBitBlocks(uint8_t rows[8], uint8_t size, uint8_t mask) {
  for (uint8_t r = 0; r < 8; ++r) {
    if (r & size) continue;
    const auto moved = static_cast<uint8_t>(((rows[r] >> size) ^ rows[r + size]) & mask);
    rows[r + size] = static_cast<uint8_t>(rows[r + size] ^ moved);
    rows[r] = static_cast<uint8_t>(rows[r] ^ (moved << size));
  }
}
// The colour indices of the eight pixels of byte column `column` of the decoded row, left to right, a byte
// each: plane k (RowBuffer slot k) gives bit k of each. The planes' bytes are the rows of an 8x8 bit matrix
// (bit 7 the leftmost pixel), and its transpose holds the pixels: three rounds of swapping 4x4, 2x2 and
// 1x1 blocks across the diagonal. Byte operations only, no table and no multiplication, so compilers run
// them on many columns at once. Inline: it is the inner loop of both colour conversions.
inline void PixelColours(uint16_t column, uint8_t planes, uint8_t colours[8]) {
  uint8_t rows[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  if (planes > kMaxPlanes) planes = kMaxPlanes;
  for (uint8_t k = 0; k < planes; ++k) rows[k] = RowBuffer[k * kSlotBytes + column];
  SwapBitBlocks(rows, 4, 0x0F);
  SwapBitBlocks(rows, 2, 0x33);
  SwapBitBlocks(rows, 1, 0x55);
  // Row c of the transpose is bit c of every plane: the pixel 7 - c.
  for (uint8_t i = 0; i < 8; ++i) colours[i] = rows[7 - i];
}
// n ByteRun1 rows of row_bytes each into slots 0, 1, ...; fails with 17.
Status DecodeByteRun1Rows(uint8_t rows, uint16_t row_bytes);

void ResetIlbmLoaderState();
