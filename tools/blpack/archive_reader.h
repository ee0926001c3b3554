// Reads the archive of an issue file from any stream of bytes, checking every number before it is used:
// whatever the bytes, it reports the first fault found and never reads outside the stream.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "tools/blpack/archive_records.h"

namespace blpack {

struct ArchiveIndex {
  uint64_t file_size = 0;
  uint32_t directory_position = 0;
  uint16_t directory_length = 0;
  std::vector<DirectoryRecord> records;  // in directory order
};

// The trailer and the directory, with every record's entry checked to lie inside the file. Throws
// ToolError describing the fault.
ArchiveIndex ReadArchiveIndex(std::istream& in);

// The entry's plain bytes: descrambled, except the front program, which is stored plain.
std::string ReadEntry(std::istream& in, const DirectoryRecord& record);

}  // namespace blpack
