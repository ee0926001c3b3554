/*
 * Builds a whole ILBM file in memory. EncodeIlbm checks the indexed image against the layout, then
 * assembles a 20-byte BMHD, a CMAP filled out to 2^planes colours and a BODY of ByteRun1-packed
 * plane rows, and wraps them in a FORM. PictureLayout and SheetLayout pick the pixel aspect
 * through WithAspect, which reduces the ratio of a 4:3 display, and pass the picture's own width
 * and height as the page size. Every multi-byte field is written big-endian through AppendBe16 and
 * AppendBe32.
 */
#include "tools/blpack/ilbm_file.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "tools/blpack/byte_run1.h"

namespace blpack {
namespace {

// IFF numbers are big-endian: the high byte goes first.
void AppendBe16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void AppendBe32(std::string& out, uint32_t value) {
  AppendBe16(out, static_cast<uint16_t>(value >> 16));
  AppendBe16(out, static_cast<uint16_t>(value & 0xFFFF));
}

// The length field holds the unpadded data size; an odd-length chunk gets one zero byte after it,
// not counted in the length, so the next chunk starts at an even offset.
void AppendChunk(std::string& out, const char* id, const std::string& data) {
  out.append(id, 4);
  AppendBe32(out, static_cast<uint32_t>(data.size()));
  out += data;
  if (data.size() % 2 != 0) out.push_back('\0');
}

IlbmLayout WithAspect(uint8_t planes, uint16_t page_width, uint16_t page_height, unsigned screen_width,
                      unsigned screen_height) {
  // A 4:3 display: a pixel is (4 / screen_width) wide and (3 / screen_height) high.
  unsigned x = 4 * screen_height;
  unsigned y = 3 * screen_width;
  // Worked numbers: 320x200 gives 800:960, gcd 160, so 5:6; 640x200 gives 800:1920, so 5:12;
  // 640x350 gives 1400:1920, gcd 40, so 35:48. All three fit the 8-bit aspect fields.
  const unsigned divisor = std::gcd(x, y);
  x /= divisor;
  y /= divisor;
  return IlbmLayout{planes, static_cast<uint8_t>(x), static_cast<uint8_t>(y), page_width, page_height};
}

}  // namespace

IlbmLayout PictureLayout(uint16_t width, uint16_t height, uint8_t planes) {
  // Any height above 200 takes the 640x350 aspect whatever the width, so a 320x256 picture also
  // gets 35:48.
  if (height > 200) return WithAspect(planes, width, height, 640, 350);
  if (width <= 320) return WithAspect(planes, width, height, 320, 200);
  return WithAspect(planes, width, height, 640, 200);
}

IlbmLayout SheetLayout(uint16_t width, uint16_t height) {
  return WithAspect(1, width, height, 640, 200);
}

std::string EncodeIlbm(const IndexedImage& image, const IlbmLayout& layout) {
  // The checks run before anything is built, so a bad image throws without producing a partial
  // file.
  if (layout.planes < 1 || layout.planes > 8) throw std::invalid_argument("planes must be 1 to 8");
  const unsigned colours = 1u << layout.planes;
  if (image.palette.size() > colours) throw std::invalid_argument("more colours than the planes hold");
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw std::invalid_argument("pixel count does not match the size");
  // With one plane this rejects any index above 1, which is what BlackAndWhite's lit values must
  // respect.
  if (std::any_of(image.pixels.begin(), image.pixels.end(), [&](uint8_t i) { return i >= colours; }))
    throw std::invalid_argument("a colour index does not fit the planes");

  // Field order adds up to 2+2+2+2+1+1+1+1+2+1+1+2+2 = 20 bytes, the size of kBmhdSize.
  std::string bmhd;
  AppendBe16(bmhd, image.width);
  AppendBe16(bmhd, image.height);
  AppendBe16(bmhd, 0);  // x origin
  AppendBe16(bmhd, 0);  // y origin
  bmhd.push_back(static_cast<char>(layout.planes));
  bmhd.push_back(0);    // no mask
  bmhd.push_back(1);    // ByteRun1
  bmhd.push_back(0);    // pad
  AppendBe16(bmhd, 0);  // transparent colour, unused without a mask
  bmhd.push_back(static_cast<char>(layout.x_aspect));
  bmhd.push_back(static_cast<char>(layout.y_aspect));
  AppendBe16(bmhd, layout.page_width);
  AppendBe16(bmhd, layout.page_height);

  // The full 2^planes entries: the reader keeps whatever an earlier picture left in entries a short
  // CMAP does not reach.
  std::string cmap;
  for (unsigned c = 0; c < colours; ++c) {
    // Entries past the palette are Rgb{}, all zero, so black.
    const Rgb colour = c < image.palette.size() ? image.palette[c] : Rgb{};
    cmap.push_back(static_cast<char>(colour.red));
    cmap.push_back(static_cast<char>(colour.green));
    cmap.push_back(static_cast<char>(colour.blue));
  }

  // Example: width 320 gives 40 bytes; width 17 rounds up to 32 pixels and gives 4 bytes, the
  // padding bits left zero.
  const size_t row_bytes = PlaneRowBytes(image.width);
  std::string body;
  std::string plane_row(row_bytes, '\0');
  // Rows are interleaved: for each line every plane row in turn, plane 0 first, each packed on its
  // own so no run crosses a row.
  for (size_t y = 0; y < image.height; ++y) {
    const uint8_t* line = image.pixels.data() + y * image.width;
    for (unsigned plane = 0; plane < layout.planes; ++plane) {
      std::fill(plane_row.begin(), plane_row.end(), '\0');
      for (size_t x = 0; x < image.width; ++x) {
        // Bit `plane` of the index goes to byte x/8, most significant bit first; for x = 9 that is
        // byte 1 with mask 0x40.
        if ((line[x] >> plane) & 1)
          plane_row[x / 8] = static_cast<char>(plane_row[x / 8] | (0x80 >> (x % 8)));
      }
      body += PackByteRun1Row(plane_row);
    }
  }

  std::string chunks = "ILBM";
  AppendChunk(chunks, "BMHD", bmhd);
  AppendChunk(chunks, "CMAP", cmap);
  AppendChunk(chunks, "BODY", body);
  // The FORM length counts the "ILBM" type and every padded chunk but not its own 8-byte header.
  std::string file = "FORM";
  AppendBe32(file, static_cast<uint32_t>(chunks.size()));
  return file + chunks;
}

// The lit values are used directly as colour indices, so each must be 0 or 1.
IndexedImage BlackAndWhite(uint16_t width, uint16_t height, std::vector<uint8_t> lit) {
  return IndexedImage{width, height, std::move(lit), {Rgb{0, 0, 0}, Rgb{255, 255, 255}}};
}

}  // namespace blpack
