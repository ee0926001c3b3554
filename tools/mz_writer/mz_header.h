// The header of an MS-DOS EXE file (the "MZ" header) for a program that needs no relocations: its code,
// data and stack share the segment it is loaded at.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mz {

inline constexpr size_t kHeaderSize = 32;  // two paragraphs: the 28 fixed bytes, padded

struct Layout {
  uint32_t image_size = 0;     // bytes of the load image behind the header
  uint16_t entry_offset = 0;   // IP; CS is the load segment
  uint16_t stack_pointer = 0;  // SP; SS is the load segment
  // Extra memory in paragraphs that DOS must give (minimum) and is asked to give (maximum).
  uint16_t minimum_extra = 0;
  uint16_t maximum_extra = 0xFFFF;
};

// The largest load image one header can describe (65,535 pages of 512 bytes, less the header).
inline constexpr uint32_t kMaxImageSize = 0xFFFFu * 512u - kHeaderSize;

// Empty when the layout can be written; otherwise what is wrong with it.
std::string LayoutProblem(const Layout& layout);
// The 32 header bytes; the layout must have no problem.
std::array<uint8_t, kHeaderSize> EncodeHeader(const Layout& layout);

}  // namespace mz
