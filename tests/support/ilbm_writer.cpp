/*
 * Builds IFF ILBM bytes in memory for tests. Big-endian appenders feed the chunk headers, BmhdData
 * lays out the 20-byte header, PackByteRun1 compresses rows, and IlbmForm wraps the chunks in a
 * FORM whose length counts "ILBM" plus the chunks. SheetIlbm and PictureIlbm combine these into
 * complete one-plane or multi-plane files.
 */
#include "tests/support/ilbm_writer.h"

namespace testing_support {

void AppendBe16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void AppendBe32(std::string& out, uint32_t value) {
  AppendBe16(out, static_cast<uint16_t>(value >> 16));
  AppendBe16(out, static_cast<uint16_t>(value));
}

std::string RawChunk(const std::string& id, uint32_t length, const std::string& data) {
  std::string out = id;
  AppendBe32(out, length);
  return out + data;
}

std::string IlbmChunk(const std::string& id, const std::string& data) {
  std::string out = RawChunk(id, static_cast<uint32_t>(data.size()), data);
  // The pad byte follows the data but is not counted in the length field.
  if (data.size() % 2) out.push_back('\0');
  return out;
}

std::string BmhdData(uint16_t width, uint16_t height, uint8_t planes, uint8_t masking, uint8_t compression) {
  std::string out;
  AppendBe16(out, width);
  AppendBe16(out, height);
  // Origin x and y, two 16-bit zeros.
  out.append(4, '\0');
  out.push_back(static_cast<char>(planes));
  out.push_back(static_cast<char>(masking));
  out.push_back(static_cast<char>(compression));
  // Pad, transparent colour, aspect ratio and page size, all zero, bringing the header to 20
  // bytes.
  out.append(9, '\0');
  return out;
}

std::string IlbmForm(const std::string& chunks) {
  std::string out = "FORM";
  AppendBe32(out, static_cast<uint32_t>(4 + chunks.size()));
  return out + "ILBM" + chunks;
}

std::string PackByteRun1(const std::string& row) {
  std::string out;
  size_t i = 0;
  while (i < row.size()) {
    size_t same = 1;
    while (i + same < row.size() && same < 128 && row[i + same] == row[i]) ++same;
    if (same >= 3) {
      out.push_back(static_cast<char>(1 - static_cast<int>(same)));
      out.push_back(row[i]);
      i += same;
      continue;
    }
    // Literal bytes are gathered until a run of three equal bytes begins or 128 are taken; two
    // equal bytes stay inside the literal.
    size_t literal = 0;
    while (i + literal < row.size() && literal < 128) {
      size_t run = 1;
      while (i + literal + run < row.size() && run < 3 && row[i + literal + run] == row[i + literal]) ++run;
      if (run >= 3) break;
      ++literal;
    }
    // literal is at least 1 here, because the first byte had fewer than three equal bytes and is
    // always taken: "ABAB" gives control 3, then the four bytes.
    out.push_back(static_cast<char>(literal - 1));
    out.append(row, i, literal);
    i += literal;
  }
  return out;
}

std::string SheetIlbm(uint16_t width, const std::vector<std::string>& rows) {
  std::string body;
  for (const std::string& row : rows) body += PackByteRun1(row);
  // The height is the row count, with one plane, no masking and ByteRun1.
  return IlbmForm(IlbmChunk("BMHD", BmhdData(width, static_cast<uint16_t>(rows.size()), 1, 0, 1)) +
                  IlbmChunk("CMAP", std::string("\0\0\0\xFF\xFF\xFF", 6)) + IlbmChunk("BODY", body));
}

std::string PictureIlbm(const PictureSpec& picture) {
  // The same 16-pixel padding as the decoder: width 10 gives 2 bytes per plane row.
  const size_t row_bytes = (picture.width + 15u) / 16u * 2u;
  std::string body;
  auto add_row = [&](const std::string& row) { body += picture.compression == 1 ? PackByteRun1(row) : row; };
  for (size_t y = 0; y < picture.height; ++y) {
    for (uint8_t k = 0; k < picture.planes; ++k) {
      std::string row(row_bytes, '\0');
      for (size_t x = 0; x < picture.width; ++x) {
        // Bit k of the pixel's index sets its bit in plane k, with the leftmost pixel in bit 7.
        if ((picture.indices[y * picture.width + x] >> k) & 1) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
      add_row(row);
    }
    // With masking 1, a row of all ones follows the plane rows of each line, so every pixel is set
    // in the mask.
    if (picture.masking == 1) add_row(std::string(row_bytes, '\xFF'));
  }
  return IlbmForm(IlbmChunk("BMHD", BmhdData(picture.width, picture.height, picture.planes, picture.masking,
                                             picture.compression)) +
                  IlbmChunk("CMAP", picture.cmap) + IlbmChunk("BODY", body));
}

}  // namespace testing_support
