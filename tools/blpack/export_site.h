// `blpack export`: an issue as plain UTF-8 texts and as a static web site (contents, one page per article
// with a link target per page, one PNG and page per picture), from an issue file or from the folder it
// would be built from.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace blpack {

struct ExportRequest {
  std::filesystem::path issue;  // an issue file, or a folder as `blpack build` takes it
  std::filesystem::path out;
  bool text_only = false;       // only OUT/text/NAME.txt
  std::string lang;             // overrides what the menu says; empty: the menu's, else "hu"
  bool bitmap_font = true;      // the magazine's own font for the text, with a switch to the system font
};

struct LeftOut {
  std::string what;  // an entry name, or a menu line
  std::string why;
};

struct ExportResult {
  std::vector<std::filesystem::path> written;  // relative to the output folder, in the order written
  std::vector<LeftOut> left_out;
};

// Letters, digits and inner hyphens, as the language tags of HTML are written ("hu", "en-GB").
bool IsLanguageTag(std::string_view tag);

// Writes everything that can be read and lists the rest; throws ToolError only when the issue cannot be
// read at all or the output cannot be written.
ExportResult ExportIssue(const ExportRequest& request);

}  // namespace blpack
