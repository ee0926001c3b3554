// Turning an RGBA picture into colour indices with at most a given number of colours.
#pragma once

#include <string>

#include "tools/blpack/ilbm_file.h"
#include "tools/blpack/png_file.h"

namespace blpack {

// Transparent pixels are laid over black, the reader's background. A picture that already has no more
// than `max_colours` colours keeps them exactly (in order of first appearance); any other is reduced by
// libimagequant with dithering. Throws ToolError naming `shown` when the library fails.
IndexedImage ReducePalette(const RgbaImage& picture, unsigned max_colours, const std::string& shown);

}  // namespace blpack
