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
  if (data.size() % 2) out.push_back('\0');
  return out;
}

std::string BmhdData(uint16_t width, uint16_t height, uint8_t planes, uint8_t masking, uint8_t compression) {
  std::string out;
  AppendBe16(out, width);
  AppendBe16(out, height);
  out.append(4, '\0');
  out.push_back(static_cast<char>(planes));
  out.push_back(static_cast<char>(masking));
  out.push_back(static_cast<char>(compression));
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
    size_t literal = 0;
    while (i + literal < row.size() && literal < 128) {
      size_t run = 1;
      while (i + literal + run < row.size() && run < 3 && row[i + literal + run] == row[i + literal]) ++run;
      if (run >= 3) break;
      ++literal;
    }
    out.push_back(static_cast<char>(literal - 1));
    out.append(row, i, literal);
    i += literal;
  }
  return out;
}

std::string SheetIlbm(uint16_t width, const std::vector<std::string>& rows) {
  std::string body;
  for (const std::string& row : rows) body += PackByteRun1(row);
  return IlbmForm(IlbmChunk("BMHD", BmhdData(width, static_cast<uint16_t>(rows.size()), 1, 0, 1)) +
                  IlbmChunk("CMAP", std::string("\0\0\0\xFF\xFF\xFF", 6)) + IlbmChunk("BODY", body));
}

}  // namespace testing_support
