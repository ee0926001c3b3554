/*
 * Checks a path in a fixed order: its file status, its size, its archive index, then the entries
 * start-up needs. The first failing step is returned as an IssueFault kind with a reason that
 * leaves out the path; nothing is returned when every step passes.
 */
#include "tools/blpack/issue_check.h"

#include <algorithm>
#include <system_error>

#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"

namespace blpack {

// Names are matched exactly and case-sensitively; a name recorded twice counts once.
std::vector<std::string> MissingRequiredEntries(const std::vector<DirectoryRecord>& records) {
  std::vector<std::string> missing;
  for (std::string_view name : kRequiredEntries) {
    const bool present = std::any_of(records.begin(), records.end(),
                                     [&](const DirectoryRecord& record) { return record.name == name; });
    if (!present) missing.emplace_back(name);
  }
  return missing;
}

std::optional<IssueFault> CheckIssue(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before the error code so a missing file is reported as kNotFound rather than as
  // unreadable.
  if (status.type() == fs::file_type::not_found) return IssueFault{IssueFault::Kind::kNotFound, "not found"};
  if (ec) return IssueFault{IssueFault::Kind::kUnreadable, "cannot read it: " + ec.message()};
  if (fs::is_directory(status)) return IssueFault{IssueFault::Kind::kNotAFile, "is a folder, not a file"};
  if (!fs::is_regular_file(status)) return IssueFault{IssueFault::Kind::kNotAFile, "is not a regular file"};
  // Only a size of zero read without error counts as empty; a size error falls through to reading
  // the archive.
  if (fs::file_size(path, ec) == 0 && !ec) {
    return IssueFault{IssueFault::Kind::kNoArchive, "is empty, with no issue archive in it"};
  }
  ArchiveIndex index;
  try {
    std::ifstream in = OpenForReading(path);
    index = ReadArchiveIndex(in);
  } catch (const ToolError& e) {
    // OpenForReading names the path itself; the archive's faults do not.
    const std::string what = e.what();
    const std::string named = Shown(path) + ": ";
    // A prefix test: a message that begins with the shown path came from opening the file, and the
    // prefix is cut so the reason does not repeat the path.
    if (what.rfind(named, 0) == 0) return IssueFault{IssueFault::Kind::kUnreadable, what.substr(named.size())};
    return IssueFault{IssueFault::Kind::kNoArchive, "has no issue archive behind it: " + what};
  }
  // A readable trailer that points to a directory of no records still counts as no archive.
  if (index.records.empty()) {
    return IssueFault{IssueFault::Kind::kNoArchive,
                      "has no issue archive behind it: its last 6 bytes name an empty directory"};
  }
  const std::vector<std::string> missing = MissingRequiredEntries(index.records);
  if (!missing.empty()) {
    std::string names;
    // Names are joined with ", ", and the wording switches between "which" and "which all" by
    // count.
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return IssueFault{IssueFault::Kind::kMissingEntries,
                      "its archive has no " + names + (missing.size() == 1 ? ", which" : ", which all") +
                          " the reader loads at start-up"};
  }
  return std::nullopt;
}

}  // namespace blpack
