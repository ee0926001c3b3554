/*
 * Holds one open stream on an issue file, reads its archive index once when constructed and puts
 * the file's shown path in front of any ToolError raised by the archive reading.
 */
#include "tools/blpack/issue_file.h"

#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"

namespace blpack {

// path_ is declared before in_, so it is set first; in_ must open path_ because the parameter has
// been moved from.
IssueFile::IssueFile(std::filesystem::path path) : path_(std::move(path)), in_(OpenForReading(path_)) {
  try {
    index_ = ReadArchiveIndex(in_);
  } catch (const ToolError& e) {
    throw ToolError(Shown(path_) + ": " + e.what());
  }
}

std::string IssueFile::ReadEntry(const DirectoryRecord& record) {
  try {
    return blpack::ReadEntry(in_, record);
  } catch (const ToolError& e) {
    throw ToolError(Shown(path_) + ": " + e.what());
  }
}

}  // namespace blpack
