// Which issue file a run opens, found and checked before the PC is switched on, so that a wrong file is
// named in one plain line instead of ending in the reader's own console message.
#pragma once

#include <string>

namespace frontend {

// The file DOS looks for when the program's own file is no issue.
inline constexpr const char* kDefaultIssueName = "BL8.EXE";

struct IssueChoice {
  std::string path;   // the file the virtual DOS presents as the program's own
  std::string error;  // when not empty: why no issue can be opened and what to do, one line
};

// `given` is the ISSUE argument (may be empty); `running_file` the path of the running bl8, which is an
// issue itself when blpack put it in front of one. Without a given file: the running file if it is an
// issue, else BL8.EXE in the current directory. With `check` false the file goes to the PC as it is.
IssueChoice ChooseIssue(const std::string& given, const std::string& running_file, bool check);

}  // namespace frontend
