// The pictures a built issue holds, whatever they are: every ".LBM" entry apart from the icon and font
// sheets, which are start-up data rather than pictures.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct IssuePicture {
  std::string name;
  std::string bytes;  // descrambled
};

// In directory order. Throws blpack::ToolError when the issue cannot be read.
std::vector<IssuePicture> IssuePictures(const std::string& issue_path);

}  // namespace testing_support
