/*
 * Builds and parses the little-endian fields of directory records and the trailer, tells the front
 * program's record from the others, and scrambles entry bytes by XOR, so that the writer and the
 * reader share one layout.
 */
#include "tools/blpack/archive_records.h"

#include "archive/archive_format.h"

namespace blpack {
namespace {

void AppendLe16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void AppendLe32(std::string& out, uint32_t value) {
  AppendLe16(out, static_cast<uint16_t>(value & 0xFFFF));
  AppendLe16(out, static_cast<uint16_t>(value >> 16));
}

}  // namespace

uint32_t RecordSize(const DirectoryRecord& record) {
  // The 1 is for the NUL, matching the length field that AppendRecord writes.
  return static_cast<uint32_t>(record.name.size()) + 1 + archive_format::kRecordFixedSize;
}

void AppendRecord(std::string& out, const DirectoryRecord& record) {
  AppendLe16(out, static_cast<uint16_t>(record.name.size() + 1));
  out += record.name;
  out.push_back('\0');
  AppendLe32(out, record.position);
  AppendLe16(out, record.size);
}

std::string EncodeTrailer(uint32_t directory_position, uint16_t directory_length) {
  std::string out;
  AppendLe32(out, directory_position);
  AppendLe16(out, directory_length);
  return out;
}

bool HasFrontSuffix(std::string_view name) {
  return name.ends_with(kFrontSuffix);
}

bool IsFrontRecord(const DirectoryRecord& record) {
  // Both tests are needed, because position 0 alone would also match the first entry of an issue
  // that has no front.
  return record.position == 0 && HasFrontSuffix(record.name);
}

void Scramble(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) ^ archive_format::kScrambleKey);
}

// There is no bounds check, so callers must first make sure that at + 1 lies inside bytes. For
// example, bytes 0x34 0x12 give 0x1234.
uint16_t LoadLe16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

uint32_t LoadLe32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(LoadLe16(bytes, at)) | (static_cast<uint32_t>(LoadLe16(bytes, at + 2)) << 16);
}

}  // namespace blpack
