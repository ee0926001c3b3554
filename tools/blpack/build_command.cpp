#include <algorithm>
#include <filesystem>
#include <iostream>

#include "tools/blpack/archive_writer.h"
#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/issue_check.h"
#include "tools/blpack/issue_plan.h"
#include "tools/blpack/menu_links.h"

namespace blpack {
namespace {

constexpr std::string_view kMenuName = "BL-MENU.TXT";

// A folder the reader cannot start from is no issue: refused before anything is written.
void RefuseIncomplete(const BuildRequest& request, const IssuePlan& plan) {
  const std::vector<std::string> missing = MissingRequiredEntries(plan.records);
  if (missing.empty()) return;
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  throw ToolError(Shown(request.folder) + ": has no " + names + ", without which the reader cannot start" +
                  " (blpack new DIR makes a folder with all of them; --incomplete builds anyway)");
}

// Every menu line that opens an entry the issue will not hold: the reader flashes the line when it is
// picked, which an editor wants to hear of now rather than from a reader.
void WarnOfMissingLinks(const IssuePlan& plan, std::ostream& err) {
  const auto menu = std::find_if(plan.entries.begin(), plan.entries.end(),
                                 [](const PlannedEntry& e) { return e.record.name == kMenuName; });
  if (menu == plan.entries.end()) return;
  const std::string text = ReadFileBytes(menu->source, menu->record.size);
  for (const MenuLink& link : MenuLinks(text)) {
    const bool present = std::any_of(plan.records.begin(), plan.records.end(),
                                     [&](const DirectoryRecord& r) { return r.name == link.name; });
    if (present) continue;
    err << "blpack: warning: " << Shown(menu->source) << ":" << link.line << ": links to "
        << (link.name.empty() ? "an empty name" : Printable(link.name)) << ", which is not in the folder\n";
  }
}

std::string Bytes(uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

void RunBuild(const std::vector<std::string>& arguments, std::ostream& out) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {"-o", "--front"}, 1, {"--no-front", "--incomplete"});
  const std::string* output = parsed.Option("-o");
  if (output == nullptr) throw UsageError("the output -o FILE is missing");
  BuildRequest request{parsed.positional[0], *output, std::nullopt, FrontChoice::kDosReader};
  if (const std::string* front = parsed.Option("--front")) {
    if (parsed.Flag("--no-front")) throw UsageError("--front and --no-front exclude each other");
    request.front = *front;
    request.front_choice = FrontChoice::kFile;
  } else if (parsed.Flag("--no-front")) {
    request.front_choice = FrontChoice::kNone;
  }
  const IssuePlan plan = PlanIssue(request);
  if (!parsed.Flag("--incomplete")) RefuseIncomplete(request, plan);
  // Warnings go where the errors go, so that the summary on `out` stays the build's result.
  WarnOfMissingLinks(plan, std::cerr);
  WriteIssue(plan, request.output);
  // An issue whose front is a program stays runnable, like the program it carries.
  if (request.front) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms front = fs::status(*request.front, error).permissions();
    const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    if (!error && (front & exec) != fs::perms::none) {
      fs::permissions(request.output, front & exec, fs::perm_options::add, error);
    }
  }
  out << "wrote " << Shown(request.output) << ": " << plan.entries.size()
      << (plan.entries.size() == 1 ? " entry, " : " entries, ") << Bytes(plan.file_size) << "\n";
  if (plan.front) {
    out << "front: " << Shown(*plan.front) << ", " << Bytes(plan.front_size) << "\n";
  } else if (!plan.front_bytes.empty()) {
    out << "front: the DOS reader, " << Bytes(plan.front_size) << "\n";
  } else {
    out << "front: none; bl8 opens the issue, DOS cannot run it\n";
  }
}

}  // namespace blpack
