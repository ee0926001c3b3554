// Writing IFF ILBM files for the reader: FORM ILBM with BMHD, CMAP and a ByteRun1 BODY, every chunk padded
// to an even length, as the reader and other ILBM readers (netpbm's ilbmtoppm among them) expect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace blpack {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Rgb&) const = default;
};

// A picture as colour indices, one byte per pixel, rows top to bottom.
struct IndexedImage {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // width x height indices, each below 2^planes
  std::vector<Rgb> palette;     // at most 2^planes colours; the CMAP is filled up with black
};

struct IlbmLayout {
  uint8_t planes = 1;
  uint8_t x_aspect = 1;
  uint8_t y_aspect = 1;
  uint16_t page_width = 0;
  uint16_t page_height = 0;
};

inline constexpr size_t kBmhdSize = 20;

// Bytes of one plane row: ILBM rows are padded to a multiple of 16 pixels.
constexpr size_t PlaneRowBytes(uint16_t width) {
  return (static_cast<size_t>(width) + 15) / 16 * 2;
}

// Pixel aspect of the screen the reader shows a picture of this size on (x : y, reduced), and that screen
// as the page size.
IlbmLayout PictureLayout(uint16_t width, uint16_t height, uint8_t planes);
// Sheets (font, icons) are drawn into the 640x200 layout of the reader's own screens.
IlbmLayout SheetLayout(uint16_t width, uint16_t height);

// The whole file. Indices must fit the planes and the palette must not exceed 2^planes colours
// (std::invalid_argument otherwise: callers check their input first).
std::string EncodeIlbm(const IndexedImage& image, const IlbmLayout& layout);

// Two colours, 0 black and 1 white: a set bit is a lit pixel.
IndexedImage BlackAndWhite(uint16_t width, uint16_t height, std::vector<uint8_t> lit);

}  // namespace blpack
