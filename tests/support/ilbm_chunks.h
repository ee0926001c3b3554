// The header and colour map of an ILBM file as they stand, without decoding its pixels: what a check needs
// to know about a picture it did not write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ilbm_decoder.h"

namespace testing_support {

struct IlbmHeader {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t planes = 0;
  uint8_t masking = 0;
  uint8_t compression = 0;
  std::vector<Rgb8> cmap;  // as many colours as the CMAP holds
};

// The BMHD and CMAP of a FORM ILBM; nothing when either is missing or the chunks run past the file.
std::optional<IlbmHeader> ReadIlbmHeader(const std::string& file);

}  // namespace testing_support
