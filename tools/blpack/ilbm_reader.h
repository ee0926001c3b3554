// Reading IFF ILBM pictures as the reader accepts them: FORM ILBM with BMHD, CMAP and BODY in this order
// (other chunks skipped), 1 to 5 planes, uncompressed or ByteRun1 rows, an optional mask plane per row.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "tools/blpack/ilbm_file.h"

namespace blpack {

struct IlbmPicture {
  IndexedImage image;  // the palette holds exactly 2^planes colours; those the CMAP does not reach are black
  uint8_t planes = 0;
};

// The picture, or why it cannot be read (one sentence, no file name).
std::variant<IlbmPicture, std::string> ReadIlbm(std::string_view file);

}  // namespace blpack
