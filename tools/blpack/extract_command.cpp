#include <set>
#include <system_error>

#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/issue_file.h"

namespace blpack {
namespace {

namespace fs = std::filesystem;

// Every name is checked before anything is written, so a hostile record cannot leave half a folder.
void CheckNames(const IssueFile& issue) {
  std::set<std::string> seen;
  for (const DirectoryRecord& record : issue.index().records) {
    const std::string where = Shown(issue.path()) + ": entry " + Printable(record.name) + ": ";
    if (const auto problem = HostNameProblem(record.name))
      throw ToolError(where + *problem + "; nothing extracted");
    if (!seen.insert(record.name).second)
      throw ToolError(where + "the name appears twice; nothing extracted");
  }
}

void PrepareFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    throw ToolError(Shown(folder) + ": cannot make it a folder" + (ec ? ": " + ec.message() : ""));
  }
}

// A link already standing under an entry's name would carry the write outside the folder: replace it.
void ClearLink(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return;
  fs::remove(path, ec);
  if (ec) throw ToolError(Shown(path) + ": cannot replace it: " + ec.message());
}

}  // namespace

void RunExtract(const std::vector<std::string>& arguments, std::ostream&) {
  const ParsedArguments parsed = ParseArguments(arguments, {}, 2);
  IssueFile issue(parsed.positional[0]);
  CheckNames(issue);
  const fs::path folder = parsed.positional[1];
  PrepareFolder(folder);
  for (const DirectoryRecord& record : issue.index().records) {
    const fs::path path = folder / record.name;
    ClearLink(path);
    WriteFileBytes(path, issue.ReadEntry(record));
  }
}

}  // namespace blpack
