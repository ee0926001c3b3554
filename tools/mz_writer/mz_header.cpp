#include "tools/mz_writer/mz_header.h"

namespace mz {
namespace {

constexpr uint16_t kPageSize = 512;
constexpr uint16_t kParagraph = 16;
constexpr uint16_t kRelocationTableOffset = 0x1C;

void PutWord(std::array<uint8_t, kHeaderSize>& header, size_t at, uint16_t value) {
  header[at] = static_cast<uint8_t>(value);
  header[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::string LayoutProblem(const Layout& layout) {
  if (layout.image_size == 0) return "the image is empty";
  if (layout.image_size > kMaxImageSize) return "the image is larger than an EXE header can describe";
  if (layout.entry_offset >= layout.image_size) return "the entry point lies outside the image";
  return {};
}

std::array<uint8_t, kHeaderSize> EncodeHeader(const Layout& layout) {
  std::array<uint8_t, kHeaderSize> header{};
  const uint32_t file_size = layout.image_size + kHeaderSize;
  header[0] = 'M';
  header[1] = 'Z';
  PutWord(header, 0x02, static_cast<uint16_t>(file_size % kPageSize));  // bytes used in the last page
  PutWord(header, 0x04, static_cast<uint16_t>((file_size + kPageSize - 1) / kPageSize));  // pages
  PutWord(header, 0x06, 0);                                            // relocations
  PutWord(header, 0x08, static_cast<uint16_t>(kHeaderSize / kParagraph));
  PutWord(header, 0x0A, layout.minimum_extra);
  PutWord(header, 0x0C, layout.maximum_extra);
  PutWord(header, 0x0E, 0);  // SS, relative to the load segment
  PutWord(header, 0x10, layout.stack_pointer);
  PutWord(header, 0x12, 0);  // checksum, which DOS does not check
  PutWord(header, 0x14, layout.entry_offset);
  PutWord(header, 0x16, 0);  // CS, relative to the load segment
  PutWord(header, 0x18, kRelocationTableOffset);
  PutWord(header, 0x1A, 0);  // overlay number: the main program
  return header;
}

}  // namespace mz
