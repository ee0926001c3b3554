/*
 * Builds issue-file images in memory in the archive layout, with every number little-endian. Each
 * entry's bytes are XORed with the scramble key. A directory follows, made of one record per
 * entry: the name length counting its NUL, the name and that NUL, a 32-bit position and a 16-bit
 * size. A six-byte trailer then gives the directory's 32-bit position and 16-bit length.
 * BuildArchiveImage puts the directory after the entries, while BuildArchiveImageEndingWith puts
 * it before them and so must know its size before any position is known.
 */
#include "tests/support/archive_image.h"

#include "archive/archive_format.h"

namespace testing_support {

namespace {
// Appends the entry's bytes scrambled, in one piece: fuzz targets build an image for every input.
void AppendScrambled(std::string& out, const std::string& bytes) {
  // Grows the string once and scrambles straight into the new tail, so each entry costs a single
  // resize.
  const size_t at = out.size();
  out.resize(at + bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    out[at + i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ archive_format::kScrambleKey);
  }
}
}  // namespace

void AppendLe16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void AppendLe32(std::string& out, uint32_t value) {
  AppendLe16(out, static_cast<uint16_t>(value));
  AppendLe16(out, static_cast<uint16_t>(value >> 16));
}

// For "A.TXT" the record is the length field 6, then "A.TXT" and its NUL, four position bytes and
// two size bytes: 14 bytes in all, depending only on the name's length.
std::string DirectoryRecord(const std::string& name, uint32_t position, uint16_t size) {
  std::string record;
  AppendLe16(record, static_cast<uint16_t>(name.size() + 1));
  record += name;
  record.push_back('\0');
  AppendLe32(record, position);
  AppendLe16(record, size);
  return record;
}

std::string BuildArchiveImage(const std::vector<ImageEntry>& entries, const std::string& front) {
  std::string image = front;
  std::string directory;
  for (const ImageEntry& e : entries) {
    // The position recorded is the image length before the append, which is exactly where this
    // entry's scrambled bytes begin.
    directory += DirectoryRecord(e.name, static_cast<uint32_t>(image.size()), static_cast<uint16_t>(e.bytes.size()));
    AppendScrambled(image, e.bytes);
  }
  const auto directory_position = static_cast<uint32_t>(image.size());
  image += directory;
  AppendLe32(image, directory_position);
  AppendLe16(image, static_cast<uint16_t>(directory.size()));
  return image;
}

std::string BuildArchiveImageEndingWith(const std::vector<ImageEntry>& entries, const std::string& front) {
  size_t directory_size = 0;
  // Record size depends on the name alone, so placeholder zeros give the exact directory size.
  // With front "MZ" and one 3-byte entry "A.TXT", the directory is 14 bytes, the entry sits at 16,
  // and the trailer says 2 and 14.
  for (const ImageEntry& e : entries) directory_size += DirectoryRecord(e.name, 0, 0).size();
  std::string directory;
  std::string stored;
  auto position = static_cast<uint32_t>(front.size() + directory_size);
  for (const ImageEntry& e : entries) {
    directory += DirectoryRecord(e.name, position, static_cast<uint16_t>(e.bytes.size()));
    AppendScrambled(stored, e.bytes);
    position += static_cast<uint32_t>(e.bytes.size());
  }
  std::string image = front + directory + stored;
  AppendLe32(image, static_cast<uint32_t>(front.size()));
  AppendLe16(image, static_cast<uint16_t>(directory.size()));
  return image;
}

}  // namespace testing_support
