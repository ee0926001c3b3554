// The reader's font sheet: 192 glyphs of 8x10 pixels for the font codes 0x20 to 0xDF, side by side in one
// 1536x10 one-bit picture (glyph g in pixel columns 8g to 8g + 7). Codes 0x20 to 0x7F are ASCII, codes 0x80
// to 0xDF the characters ISO 8859-2 has at 0xA0 to 0xFF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/blpack/bdf_font.h"
#include "tools/blpack/font_codes.h"

namespace blpack {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 10;
inline constexpr int kFirstFontCode = 0x20;
inline constexpr int kGlyphCount = 192;
inline constexpr int kFontSheetWidth = kGlyphWidth * kGlyphCount;


// One byte per pixel, 1 for a lit pixel, kFontSheetWidth x kGlyphHeight, rows top to bottom.
// Glyphs are placed on a common baseline: the font's ascent and descent are centred in the cell's height
// and its bounding box in the cell's width. The font must be ISO10646 (Unicode) or ISO8859-2 and hold a
// glyph for every code but 0x7F (DEL), which is left blank when it has none. Throws ToolError naming `shown`.
std::vector<uint8_t> BuildFontSheet(const BdfFont& font, const std::string& shown);

}  // namespace blpack
