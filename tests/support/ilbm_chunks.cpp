/*
 * Walks the IFF chunks of a FORM ILBM from byte 12, reading each big-endian length, and keeps the
 * BMHD fields and the CMAP triples, stopping at BODY so the pixel data is never read. Unlike the
 * test decoder it adds no gtest failures: any fault just gives nullopt.
 */
#include "tests/support/ilbm_chunks.h"

namespace testing_support {
namespace {

uint32_t BigEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

constexpr size_t kBitmapHeaderBytes = 20;

}  // namespace

std::optional<IlbmHeader> ReadIlbmHeader(const std::string& file) {
  if (file.size() < 12 || file.compare(0, 4, "FORM") != 0 || file.compare(8, 4, "ILBM") != 0) return std::nullopt;
  IlbmHeader header;
  bool have_bmhd = false;
  bool have_cmap = false;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const std::string id = file.substr(at, 4);
    const size_t length = BigEndian(file, at + 4, 4);
    const size_t data = at + 8;
    // Compared against what remains after the header rather than as data + length, so a huge
    // length cannot wrap around; the loop guard keeps data within the file.
    if (length > file.size() - data) return std::nullopt;
    if (id == "BMHD") {
      if (length < kBitmapHeaderBytes) return std::nullopt;
      header.width = static_cast<uint16_t>(BigEndian(file, data, 2));
      header.height = static_cast<uint16_t>(BigEndian(file, data + 2, 2));
      header.planes = static_cast<uint8_t>(file[data + 8]);
      header.masking = static_cast<uint8_t>(file[data + 9]);
      header.compression = static_cast<uint8_t>(file[data + 10]);
      have_bmhd = true;
    } else if (id == "CMAP") {
      for (size_t c = 0; c + 3 <= length; c += 3) {
        header.cmap.push_back(Rgb8{static_cast<uint8_t>(file[data + c]), static_cast<uint8_t>(file[data + c + 1]),
                                   static_cast<uint8_t>(file[data + c + 2])});
      }
      have_cmap = true;
    } else if (id == "BODY") {
      break;
    }
    // An odd length is followed by one pad byte: a 5-byte chunk at 12 puts the next header at 12 +
    // 8 + 5 + 1 = 26.
    at = data + length + (length & 1);
  }
  if (!have_bmhd || !have_cmap) return std::nullopt;
  return header;
}

}  // namespace testing_support
