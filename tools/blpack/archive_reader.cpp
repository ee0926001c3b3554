/*
 * Reads an issue file's index back from its end: the stream's size, then the trailer in its last
 * bytes, which gives the directory's position and length, then the directory itself, split into
 * records whose entries are checked to lie inside the file. Every read goes through ReadAt, which
 * throws ToolError on a short read, and every number taken from the file is range-checked before
 * it is used, so the first fault ends the read with a message. ReadEntry then reads one record's
 * bytes and descrambles all but the front program.
 */
#include "tools/blpack/archive_reader.h"

#include <string_view>

#include "archive/archive_format.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"

namespace blpack {
namespace {

std::string ReadAt(std::istream& in, uint64_t position, size_t size) {
  std::string bytes(size, '\0');
  // Clearing first lets the seek work after an earlier read hit the end and set the stream's error
  // bits. A short read throws rather than handing back zero-filled bytes.
  in.clear();
  in.seekg(static_cast<std::streamoff>(position));
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (!in || static_cast<size_t>(in.gcount()) != size) {
    throw ToolError("cannot read " + std::to_string(size) + " bytes at position " + std::to_string(position));
  }
  return bytes;
}

std::string RecordPlace(size_t at) {
  return "the directory record at offset " + std::to_string(at);
}

// Splits the directory into records; each must lie wholly inside it and end its name with a NUL.
std::vector<DirectoryRecord> ParseDirectory(std::string_view directory, uint64_t file_size) {
  std::vector<DirectoryRecord> records;
  size_t at = 0;
  while (at < directory.size()) {
    if (directory.size() - at < 2) throw ToolError(RecordPlace(at) + " is cut off by the directory's end");
    const uint16_t name_length = LoadLe16(directory, at);
    // A length of 0 is refused here because name.back() below needs at least the NUL.
    if (name_length == 0) throw ToolError(RecordPlace(at) + " has a name length of 0");
    // The length counts the name with its NUL. The 32-bit position and the 16-bit size follow the
    // name.
    const size_t record_size = size_t{name_length} + archive_format::kRecordFixedSize;
    if (directory.size() - at < record_size) {
      throw ToolError(RecordPlace(at) + " (" + std::to_string(record_size) +
                      " bytes) runs past the directory's end");
    }
    const std::string_view name = directory.substr(at + 2, name_length);
    if (name.back() != '\0') throw ToolError(RecordPlace(at) + " has a name that does not end in a NUL");
    DirectoryRecord record;
    record.name = std::string(name.substr(0, name.size() - 1));
    record.position = LoadLe32(directory, at + 2 + name_length);
    record.size = LoadLe16(directory, at + 2 + name_length + 4);
    // The sum is taken in 64 bits so that a position near 2^32 cannot wrap: 4294967290 plus 10
    // would come to 4 in 32 bits and pass the check.
    if (static_cast<uint64_t>(record.position) + record.size > file_size) {
      throw ToolError("entry " + Printable(record.name) + " (position " + std::to_string(record.position) +
                      ", " + std::to_string(record.size) + " bytes) runs past the end of the file");
    }
    records.push_back(std::move(record));
    at += record_size;
  }
  return records;
}

}  // namespace

ArchiveIndex ReadArchiveIndex(std::istream& in) {
  ArchiveIndex index;
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (!in || end < 0) throw ToolError("cannot find the end of the file");
  index.file_size = static_cast<uint64_t>(end);
  if (index.file_size < archive_format::kTrailerSize) {
    throw ToolError("the file has " + std::to_string(index.file_size) + " bytes, too few for the " +
                    std::to_string(archive_format::kTrailerSize) + "-byte trailer");
  }
  // The trailer is the file's last bytes: a 32-bit directory position, then a 16-bit length.
  const uint64_t trailer_position = index.file_size - archive_format::kTrailerSize;
  const std::string trailer = ReadAt(in, trailer_position, archive_format::kTrailerSize);
  index.directory_position = LoadLe32(trailer, 0);
  index.directory_length = LoadLe16(trailer, 4);
  const std::string directory_text = "the directory (position " + std::to_string(index.directory_position) +
                                     ", " + std::to_string(index.directory_length) + " bytes)";
  if (index.directory_length > archive_format::kMaxDirectoryLength) {
    throw ToolError(directory_text + " is longer than the " +
                    std::to_string(archive_format::kMaxDirectoryLength) + " bytes the reader can hold");
  }
  // The directory must end at or before the trailer's start. This sum is also taken in 64 bits.
  if (static_cast<uint64_t>(index.directory_position) + index.directory_length > trailer_position) {
    throw ToolError(directory_text + " does not lie before the trailer at " +
                    std::to_string(trailer_position));
  }
  const std::string directory = ReadAt(in, index.directory_position, index.directory_length);
  index.records = ParseDirectory(directory, index.file_size);
  return index;
}

std::string ReadEntry(std::istream& in, const DirectoryRecord& record) {
  std::string bytes = ReadAt(in, record.position, record.size);
  if (!IsFrontRecord(record)) Scramble(bytes);
  return bytes;
}

}  // namespace blpack
