/*
 * Decodes a FORM ILBM into one colour index per pixel, checking each structural fact with gtest
 * expectations along the way. DecodeIlbm records every chunk id, takes the header fields from BMHD
 * and the palette from CMAP, then unpacks BODY with UnpackByteRun1Row one plane row at a time,
 * ORing each plane's bit into the pixel's index. AsPicture then maps those indices through the
 * colour map to RGB bytes.
 */
#include "tests/support/ilbm_decoder.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

uint32_t Be(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  // b.at throws std::out_of_range instead of reading past the string.
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<uint8_t>(b.at(at + static_cast<size_t>(i)));
  return v;
}

}  // namespace

RgbPicture DecodedIlbm::AsPicture() const {
  RgbPicture p{width, height, {}};
  for (const uint8_t i : indices) {
    // An index beyond the colour map becomes black rather than failing.
    const Rgb8 c = i < cmap.size() ? cmap[i] : Rgb8{};
    p.rgb.insert(p.rgb.end(), {c.red, c.green, c.blue});
  }
  return p;
}

std::optional<std::string> UnpackByteRun1Row(const std::string& in, size_t& at, size_t length) {
  std::string row;
  while (row.size() < length) {
    if (at >= in.size()) return std::nullopt;
    // The control byte is read as signed: 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats
    // the next byte 1 - n times, so -3 gives four copies.
    const int n = static_cast<int8_t>(in[at++]);
    if (n == -128) return std::nullopt;
    if (n >= 0) {
      if (at + static_cast<size_t>(n) + 1 > in.size()) return std::nullopt;
      row.append(in, at, static_cast<size_t>(n) + 1);
      at += static_cast<size_t>(n) + 1;
    } else {
      if (at >= in.size()) return std::nullopt;
      row.append(static_cast<size_t>(1 - n), in[at++]);
    }
  }
  // A run may cross the end of the row and leave it longer than asked; that also counts as a
  // fault.
  if (row.size() != length) return std::nullopt;
  return row;
}

DecodedIlbm DecodeIlbm(const std::string& file) {
  DecodedIlbm d;
  if (file.size() < 12) {
    ADD_FAILURE() << "too short for an IFF FORM";
    return d;
  }
  EXPECT_EQ(file.substr(0, 4), "FORM");
  EXPECT_EQ(Be(file, 4, 4), file.size() - 8) << "FORM length";
  EXPECT_EQ(file.substr(8, 4), "ILBM");
  size_t at = 12;
  std::string body;
  while (at + 8 <= file.size()) {
    const std::string id = file.substr(at, 4);
    const uint32_t length = Be(file, at + 4, 4);
    d.chunk_ids.push_back(id);
    // substr clips a length that runs past the file, so the size check below catches an
    // overrunning chunk.
    const std::string data = file.substr(at + 8, length);
    EXPECT_EQ(data.size(), length) << id;
    // The step includes the pad byte after an odd length; the check after the loop requires the
    // walk to land exactly on the file's end.
    at += 8 + length + (length % 2);
    if (id == "BMHD" && data.size() >= 20) {
      EXPECT_EQ(length, 20u);
      d.width = static_cast<uint16_t>(Be(data, 0, 2));
      d.height = static_cast<uint16_t>(Be(data, 2, 2));
      EXPECT_EQ(Be(data, 4, 4), 0u) << "origin";
      d.planes = static_cast<uint8_t>(data[8]);
      d.masking = static_cast<uint8_t>(data[9]);
      d.compression = static_cast<uint8_t>(data[10]);
      EXPECT_EQ(data[11], 0) << "pad";
      d.transparent = static_cast<uint16_t>(Be(data, 12, 2));
      d.x_aspect = static_cast<uint8_t>(data[14]);
      d.y_aspect = static_cast<uint8_t>(data[15]);
      d.page_width = static_cast<uint16_t>(Be(data, 16, 2));
      d.page_height = static_cast<uint16_t>(Be(data, 18, 2));
    } else if (id == "CMAP") {
      for (size_t i = 0; i + 2 < data.size(); i += 3)
        d.cmap.push_back({static_cast<uint8_t>(data[i]), static_cast<uint8_t>(data[i + 1]),
                          static_cast<uint8_t>(data[i + 2])});
    } else if (id == "BODY") {
      body = data;
    }
  }
  EXPECT_EQ(at, file.size()) << "chunks must fill the FORM exactly, pads included";
  EXPECT_EQ(d.compression, 1);
  // Each plane row is padded to whole 16-bit words: a width of 20 gives (20 + 15) / 16 * 2 = 4
  // bytes.
  const size_t row_bytes = (static_cast<size_t>(d.width) + 15) / 16 * 2;
  d.indices.assign(static_cast<size_t>(d.width) * d.height, 0);
  size_t in = 0;
  for (size_t y = 0; y < d.height; ++y) {
    for (unsigned plane = 0; plane < d.planes; ++plane) {
      const std::optional<std::string> row = UnpackByteRun1Row(body, in, row_bytes);
      if (!row) {
        ADD_FAILURE() << "BODY row " << y << " plane " << plane << " does not unpack";
        return d;
      }
      // Bit 7 of each byte is the leftmost pixel, and plane k supplies bit k of the index.
      for (size_t x = 0; x < d.width; ++x)
        if ((static_cast<uint8_t>((*row)[x / 8]) >> (7 - x % 8)) & 1)
          d.indices[y * d.width + x] = static_cast<uint8_t>(d.indices[y * d.width + x] | 1u << plane);
    }
  }
  EXPECT_EQ(in, body.size()) << "BODY holds more than its rows";
  return d;
}

}  // namespace testing_support
