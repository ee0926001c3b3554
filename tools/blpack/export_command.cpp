/*
 * RunExport reads the command line into an ExportRequest, hands it to ExportIssue and reports the
 * number of files written and each item left out. The command fails after writing if anything was
 * left out.
 */
#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/export_site.h"
#include "tools/blpack/host_files.h"

namespace blpack {

void RunExport(const std::vector<std::string>& arguments, std::ostream& out) {
  std::vector<std::string> rest;
  ExportRequest request;
  // The two flags are removed before ParseArguments, which is given no flag options here. They may
  // appear anywhere and more than once.
  for (const std::string& argument : arguments) {
    if (argument == "--text-only") {
      request.text_only = true;
    } else if (argument == "--system-font") {
      request.bitmap_font = false;
    } else {
      rest.push_back(argument);
    }
  }
  // Exactly two positional arguments remain, the issue and the output folder; --lang may be given
  // at most once.
  const ParsedArguments parsed = ParseArguments(rest, {"--lang"}, 2);
  request.issue = parsed.positional[0];
  request.out = parsed.positional[1];
  if (const std::string* lang = parsed.Option("--lang")) {
    if (!IsLanguageTag(*lang)) throw UsageError("--lang " + Printable(*lang) + " is not a language tag such as hu or en-GB");
    request.lang = *lang;
  }

  const ExportResult result = ExportIssue(request);
  out << "wrote " << result.written.size() << " files into " << Shown(request.out) << "\n";
  for (const LeftOut& item : result.left_out) out << "left out: " << item.what << ": " << item.why << "\n";
  // The files are already written at this point, yet any left-out item still makes the command
  // exit with status 1.
  if (!result.left_out.empty()) {
    throw ToolError(std::to_string(result.left_out.size()) + (result.left_out.size() == 1 ? " item" : " items") +
                    " of " + Shown(request.issue) + " could not be exported; they are listed above" +
                    (request.text_only ? "" : " and in index.html"));
  }
}

}  // namespace blpack
