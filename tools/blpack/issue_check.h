// Whether a file is an issue the reader can start from: a regular file whose trailer and directory hold
// together and whose directory has every entry start-up loads. bl8 asks this before it switches the PC on,
// so a wrong file is named in plain words instead of ending in the reader's console message; blpack list
// and build report the same faults with the same code.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/blpack/archive_reader.h"

namespace blpack {

// The entries the reader loads at start-up; without any of them it cannot show anything.
inline constexpr std::string_view kRequiredEntries[] = {"BL-MENU.TXT", "BL-FONT.LBM", "BL-ICON.LBM"};

// Those of kRequiredEntries the directory lacks, in that order.
std::vector<std::string> MissingRequiredEntries(const std::vector<DirectoryRecord>& records);

struct IssueFault {
  enum class Kind { kNotFound, kNotAFile, kUnreadable, kNoArchive, kMissingEntries } kind;
  std::string reason;  // what is wrong, without the path: "not found", "is a folder, not a file"
};

// Nothing when the file passes.
std::optional<IssueFault> CheckIssue(const std::filesystem::path& path);

}  // namespace blpack
