// Code page 437, the PC's character set, and its translation to UTF-8 for the console mirror.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

extern const uint16_t kCp437ToUnicode[256];

std::string CodePointToUtf8(uint32_t code_point);
// One console byte as a terminal should show it: CR, LF and BS stay control characters.
std::string Cp437ToUtf8(uint8_t character);

}  // namespace machine
