// The character ROM fonts of the display cards, code page 437, one byte per glyph row, most significant bit
// leftmost. Generated data: machine/cp437_font.cpp comes from tools/fonts/make_cp437_fonts.py.
#pragma once

#include <cstdint>

namespace machine {

extern const uint8_t kFont8x16[256 * 16];  // VGA
extern const uint8_t kFont8x14[256 * 14];  // EGA, MDA, Hercules
extern const uint8_t kFont8x8[256 * 8];    // CGA

}  // namespace machine
