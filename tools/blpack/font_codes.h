// The reader's font code layout: codes 0x20 to 0x7F are ASCII, codes 0x80 to 0xDF the characters that
// ISO 8859-2 has at 0xA0 to 0xFF.
#pragma once

#include <cstdint>

namespace blpack {

// The Unicode character that font code `code` (0x20 to 0xDF) shows.
uint32_t FontCodeToUnicode(int code);

}  // namespace blpack
