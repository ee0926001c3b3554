/*
 * Decides which issue file to run or, when none will do, the message to show. A path the user gave
 * comes first, then the file the program itself runs from, then kDefaultIssueName in the current
 * directory. With check on, each candidate goes through blpack::CheckIssue, and a fault becomes
 * "path: reason; advice".
 */
#include "frontend/issue_choice.h"

#include <filesystem>
#include <optional>

#include "tools/blpack/issue_check.h"

namespace frontend {

namespace {

std::string Advice(blpack::IssueFault::Kind kind, const std::string& path) {
  using Kind = blpack::IssueFault::Kind;
  switch (kind) {
    case Kind::kNotFound:
    case Kind::kNotAFile:
    case Kind::kUnreadable:
      return "give the path of an issue file (bl8 --help)";
    case Kind::kNoArchive:
      return "an issue file is made with blpack build; blpack list " + path + " shows what it holds";
    case Kind::kMissingEntries:
      return "add what is missing to the issue's folder and build it again with blpack build";
  }
  return "";
}

std::string Fault(const std::string& path, const blpack::IssueFault& fault) {
  return path + ": " + fault.reason + "; " + Advice(fault.kind, path);
}

}  // namespace

IssueChoice ChooseIssue(const std::string& given, const std::string& running_file, bool check) {
  if (!given.empty()) {
    if (!check) return IssueChoice{given, ""};
    const std::optional<blpack::IssueFault> fault = blpack::CheckIssue(given);
    return fault ? IssueChoice{"", Fault(given, *fault)} : IssueChoice{given, ""};
  }
  // Without checking, the running file is returned as it is, even when empty.
  if (!check) return IssueChoice{running_file, ""};
  if (!running_file.empty() && !blpack::CheckIssue(running_file)) return IssueChoice{running_file, ""};
  std::error_code ec;
  // Recursing with the default name as though the user gave it makes a faulty default file report
  // its own fault instead of the general message below.
  if (std::filesystem::exists(kDefaultIssueName, ec)) return ChooseIssue(kDefaultIssueName, running_file, true);
  return IssueChoice{"", std::string("no issue file given, and neither this program carries one nor is there a ") +
                             kDefaultIssueName + " in the current directory; give one: bl8 ISSUE (bl8 --help)"};
}

}  // namespace frontend
