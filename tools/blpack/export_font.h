// The magazine's own bitmap font for the web pages: the font sheet as a TrueType font whose
// glyphs are the sheet's pixels as squares, so that a browser draws the text as the reader does.
#pragma once

#include <string>
#include <string_view>

namespace blpack {

struct SheetFont {
  std::string ttf;    // the font file, when the sheet could be read
  std::string fault;  // why not, otherwise
};

// From the bytes of the font sheet entry (an ILBM of 1536x10 pixels, one plane). Each font code 0x20 to
// 0xDF becomes the character the reader's layout gives it; a cell is 8x10 pixels, 8 above the baseline.
SheetFont FontFromSheet(std::string_view sheet);

}  // namespace blpack
