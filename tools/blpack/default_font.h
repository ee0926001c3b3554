// The BDF text of the font blpack new draws its sheets from: the sample issue's font, built into blpack
// (the build generates the definition from sample/fonts/).
#pragma once

#include <string_view>

namespace blpack {

extern const std::string_view kDefaultFontBdf;

}  // namespace blpack
