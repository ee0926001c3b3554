// The reader's icon sheet: twenty 64x28 icons in two rows of ten and the 256x28 decorative strip below
// them, 640x84 pixels in all.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/icon_sheet/drawing.h"

namespace icon_sheet {

inline constexpr int kSheetWidth = 640;
inline constexpr int kSheetHeight = 84;
inline constexpr int kIconWidth = 64;
inline constexpr int kIconHeight = 28;

// `font_sheet` is the reader's font sheet (1536x10, one byte per pixel), used for the strip's lettering.
Canvas DrawIconSheet(const std::vector<uint8_t>& font_sheet);

}  // namespace icon_sheet
