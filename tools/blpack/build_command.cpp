#include <filesystem>

#include "tools/blpack/archive_writer.h"
#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/issue_plan.h"

namespace blpack {

void RunBuild(const std::vector<std::string>& arguments, std::ostream&) {
  const ParsedArguments parsed = ParseArguments(arguments, {"-o", "--front"}, 1, {"--no-front"});
  const std::string* output = parsed.Option("-o");
  if (output == nullptr) throw UsageError("the output -o FILE is missing");
  BuildRequest request{parsed.positional[0], *output, std::nullopt, FrontChoice::kDosReader};
  if (const std::string* front = parsed.Option("--front")) {
    if (parsed.Option("--no-front")) throw UsageError("--front and --no-front exclude each other");
    request.front = *front;
    request.front_choice = FrontChoice::kFile;
  } else if (parsed.Option("--no-front")) {
    request.front_choice = FrontChoice::kNone;
  }
  WriteIssue(PlanIssue(request), request.output);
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
}

}  // namespace blpack
