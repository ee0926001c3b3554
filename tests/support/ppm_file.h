// Binary PPM (P6) pictures, the form netpbm's programs read and write.
#pragma once

#include <optional>
#include <string>

#include "tests/support/ilbm_decoder.h"

namespace testing_support {

// P6 with maxval 255.
std::string EncodePpm(const RgbPicture& picture);
// The pixels of a P6 with maxval 255; nothing, with `problem` saying why, for anything else.
std::optional<RgbPicture> DecodePpm(const std::string& ppm, std::string& problem);

}  // namespace testing_support
