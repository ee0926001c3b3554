// The DOS reader (a real-mode MS-DOS BL8.EXE built from the reader's own sources), which `blpack build`
// puts in front of an issue unless it is given another front or none.
#pragma once

#include <cstdint>
#include <span>

namespace blpack {

inline constexpr const char* kDosFrontName = "BL8.EXE";
extern const std::span<const uint8_t> kDosFront;

}  // namespace blpack
