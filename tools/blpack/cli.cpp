/*
 * RunBlpack finds the command named by the first argument in a fixed table, runs it with the
 * remaining arguments and turns its outcome into an exit status. A UsageError gives the message
 * followed by the usage on `err` and kExitUsage. Any other std::exception gives one message line
 * and kExitFailure. The same table also produces the usage text, so each row's synopsis and
 * summary appear there.
 */
#include "tools/blpack/cli.h"

#include <exception>
#include <string_view>

#include "tools/blpack/commands.h"
#include "tools/blpack/errors.h"

namespace blpack {
namespace {

// run is a plain function pointer, which lets the command table be constexpr.
struct Command {
  std::string_view name;
  std::string_view synopsis;
  std::string_view summary;
  void (*run)(const std::vector<std::string>& arguments, std::ostream& out);
};

// A new command is one more row here.
constexpr Command kCommands[] = {
    {"build", "DIR -o FILE [--front FILE | --no-front] [--incomplete]",
     "build an issue file from the files of DIR, with the DOS reader (or the program FILE, or nothing)\n"
     "      in front; refuses a folder without BL-MENU.TXT, BL-FONT.LBM or BL-ICON.LBM unless\n"
     "      --incomplete, warns of menu links to entries the folder lacks",
     RunBuild},
    {"new", "DIR", "make a small issue folder to start from: menu, two articles, a picture, font and icons",
     RunNew},
    {"list", "FILE", "list the directory of an issue file", RunList},
    {"extract", "FILE DIR", "write every entry of an issue file into DIR, descrambled", RunExtract},
    {"font", "FONT.bdf -o FILE",
     "make the font sheet (BL-FONT.LBM) from a BDF font in ISO 8859-2 or Unicode", RunFont},
    {"sheet", "ICONS.png -o FILE", "make the icon sheet (BL-ICON.LBM) from a black and white 640x84 PNG",
     RunSheet},
    {"ilbm", "PICTURE.png -o FILE --planes 1..5",
     "make a ByteRun1 ILBM picture of 2 to 32 colours (2^planes) from a PNG", RunIlbm},
    {"export", "ISSUE OUTDIR [--text-only] [--lang TAG] [--system-font]",
     "write an issue file or folder as UTF-8 texts and a web site (index.html, pages, PNGs)", RunExport},
};

// Each summary is printed on its own line, indented six spaces; summaries that span several lines
// carry the same indent in their text.
void PrintUsage(std::ostream& out) {
  out << "usage: blpack COMMAND ARGUMENTS\n";
  for (const Command& command : kCommands) {
    out << "  blpack " << command.name << " " << command.synopsis << "\n      " << command.summary << "\n";
  }
  out << "  blpack --help\n";
}

// Returns kExitUsage so that callers can return its result directly.
int UsageFailure(std::ostream& err, const std::string& message) {
  err << "blpack: " << message << "\n";
  PrintUsage(err);
  return kExitUsage;
}

}  // namespace

// The help forms print to `out` and succeed. A missing or unknown command goes to `err` with the
// usage.
int RunBlpack(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) return UsageFailure(err, "no command given");
  const std::string& name = arguments[0];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(out);
    return kExitOk;
  }
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    try {
      // The command receives a copy of the arguments without its own name.
      command.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), out);
      return kExitOk;
    } catch (const UsageError& e) {
      return UsageFailure(err, name + ": " + e.what());
    } catch (const std::exception& e) {
      err << "blpack: " << e.what() << "\n";
      return kExitFailure;
    }
  }
  return UsageFailure(err, "unknown command " + name);
}

}  // namespace blpack
