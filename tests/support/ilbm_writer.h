// IFF ILBM files built in memory for tests: an independent writer of the layout, so a fault in blpack's
// converters cannot hide the same fault in the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

void AppendBe16(std::string& out, uint16_t value);
void AppendBe32(std::string& out, uint32_t value);

// id, big-endian length, data, and a pad byte when the length is odd.
std::string IlbmChunk(const std::string& id, const std::string& data);
// A chunk whose length field says `length` whatever the data holds; no pad byte.
std::string RawChunk(const std::string& id, uint32_t length, const std::string& data);
// The 20 BMHD bytes: width, height, origin 0, planes, masking, compression, then 9 bytes of zero.
std::string BmhdData(uint16_t width, uint16_t height, uint8_t planes, uint8_t masking, uint8_t compression);
// "FORM", the length of what follows it, "ILBM", the chunks.
std::string IlbmForm(const std::string& chunks);
// ByteRun1 of one row: repeat runs for three or more equal bytes, literal runs otherwise.
std::string PackByteRun1(const std::string& row);
// A one-plane ByteRun1 sheet of the given rows (each row_bytes long), with a two-colour CMAP.
std::string SheetIlbm(uint16_t width, const std::vector<std::string>& rows);

// A picture of colour indices, one byte a pixel, rows left to right and top to bottom.
struct PictureSpec {
  uint16_t width;
  uint16_t height;
  uint8_t planes;
  std::string cmap;              // the CMAP chunk's bytes
  std::vector<uint8_t> indices;  // width x height
  uint8_t compression = 1;
  uint8_t masking = 0;
};
// Its ILBM: plane rows padded to 16 pixels, a mask row of all ones after the planes when masking is 1.
std::string PictureIlbm(const PictureSpec& picture);

}  // namespace testing_support
