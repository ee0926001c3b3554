/*
 * Lists an issue's pictures. It reads the directory through blpack::IssueFile, keeps entries whose
 * upper-cased name ends in ".LBM", leaves out the icon and font sheets, and reads each kept
 * entry's bytes.
 */
#include "tests/support/issue_pictures.h"

#include <algorithm>
#include <cctype>

#include "tools/blpack/issue_file.h"

namespace testing_support {

std::vector<IssuePicture> IssuePictures(const std::string& issue_path) {
  blpack::IssueFile issue{issue_path};
  std::vector<IssuePicture> pictures;
  for (const blpack::DirectoryRecord& record : issue.index().records) {
    std::string name = record.name;
    // Upper-casing serves only the comparisons; the stored name keeps its own case.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".LBM") != 0) continue;
    if (name == "BL-ICON.LBM" || name == "BL-FONT.LBM") continue;
    pictures.push_back({record.name, issue.ReadEntry(record)});
  }
  return pictures;
}

}  // namespace testing_support
