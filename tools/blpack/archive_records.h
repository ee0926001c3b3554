// Encoding of the archive's directory records and trailer, and the byte scrambling, shared by the
// writer and the reader of issue files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace blpack {

struct DirectoryRecord {
  std::string name;  // without its NUL
  uint32_t position = 0;
  uint16_t size = 0;

  bool operator==(const DirectoryRecord&) const = default;
};

// The bytes a record occupies in the directory: its name's length with the NUL, plus the fixed fields.
uint32_t RecordSize(const DirectoryRecord& record);
void AppendRecord(std::string& out, const DirectoryRecord& record);
std::string EncodeTrailer(uint32_t directory_position, uint16_t directory_length);

// The front program (the reader itself, at position 0) is stored plain so that the issue file stays
// runnable; every other entry is stored scrambled. Without a front the first ordinary entry lies at
// position 0 too, so the front's record is the one at position 0 whose name ends in ".EXE"; blpack build
// refuses any layout in which an ordinary entry would match that.
inline constexpr std::string_view kFrontSuffix = ".EXE";
bool HasFrontSuffix(std::string_view name);
bool IsFrontRecord(const DirectoryRecord& record);

// XOR with the key; applying it twice gives the bytes back, so it both scrambles and descrambles.
void Scramble(std::string& bytes);

uint16_t LoadLe16(std::string_view bytes, size_t at);
uint32_t LoadLe32(std::string_view bytes, size_t at);

}  // namespace blpack
