// An existing issue file opened for reading, with its archive index; faults are reported naming the file.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/blpack/archive_reader.h"

namespace blpack {

class IssueFile {
 public:
  // Throws ToolError when the file cannot be read or its archive is damaged.
  explicit IssueFile(std::filesystem::path path);

  const ArchiveIndex& index() const { return index_; }
  const std::filesystem::path& path() const { return path_; }
  std::string ReadEntry(const DirectoryRecord& record);

 private:
  std::filesystem::path path_;
  std::ifstream in_;
  ArchiveIndex index_;
};

}  // namespace blpack
