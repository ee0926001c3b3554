// An ILBM decoder of the tests' own, independent of blpack's writer and of the reader's loader, for checking
// the files blpack writes: every structural fact is checked with gtest expectations on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Rgb8 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Rgb8&) const = default;
};

// Pixels as RGB bytes, rows top to bottom.
struct RgbPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;

  bool operator==(const RgbPicture&) const = default;
};

struct DecodedIlbm {
  uint16_t width = 0, height = 0;
  uint8_t planes = 0, masking = 0, compression = 0, x_aspect = 0, y_aspect = 0;
  uint16_t transparent = 0, page_width = 0, page_height = 0;
  std::vector<Rgb8> cmap;
  std::vector<uint8_t> indices;        // one colour index per pixel
  std::vector<std::string> chunk_ids;  // in file order

  RgbPicture AsPicture() const;
  bool Lit(int x, int y) const {
    return indices[static_cast<size_t>(y) * width + static_cast<size_t>(x)] != 0;
  }
};

// One ByteRun1 row of exactly `length` bytes from `in` at `at`, which moves past it; nothing on any fault
// (a control byte of -128, a run past the row's end, input ending early).
std::optional<std::string> UnpackByteRun1Row(const std::string& in, size_t& at, size_t length);

// A ByteRun1 ILBM with BMHD, CMAP and BODY; adds a gtest failure for anything malformed.
DecodedIlbm DecodeIlbm(const std::string& file);

}  // namespace testing_support
