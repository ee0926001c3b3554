// The layout of an issue file to be built from a folder, worked out and checked in full before a byte
// is written, so that a refused build leaves no output behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tools/blpack/archive_records.h"

namespace blpack {

// What goes in front of the archive: the DOS reader built with blpack, the program in `front`, or nothing.
enum class FrontChoice : uint8_t { kDosReader, kFile, kNone };

struct BuildRequest {
  std::filesystem::path folder;
  std::filesystem::path output;
  std::optional<std::filesystem::path> front;  // for kFile
  FrontChoice front_choice = FrontChoice::kDosReader;
};

struct PlannedEntry {
  std::filesystem::path source;
  DirectoryRecord record;
};

struct IssuePlan {
  std::optional<std::filesystem::path> front;  // copied plain to position 0
  std::span<const uint8_t> front_bytes;        // or these bytes (the DOS reader)
  uint64_t front_size = 0;
  std::vector<PlannedEntry> entries;     // stored scrambled, in file order after the front
  std::vector<DirectoryRecord> records;  // the directory: the front's record (if any) first
  uint32_t directory_position = 0;
  uint16_t directory_length = 0;
  uint64_t file_size = 0;
};

// Entries are the folder's regular files, sorted by stored name. The front and the output are never
// entries themselves, even when they lie in the folder, so an extracted issue can be rebuilt in place.
// Throws ToolError naming the offending file.
IssuePlan PlanIssue(const BuildRequest& request);

}  // namespace blpack
