/*
 * Turns argv into an Options value, or into the first UsageError it meets, and supplies the help
 * and version texts that main prints. Arguments are read left to right. An option that takes a
 * value consumes the next argument, checks it at once against its list or range, and stores it, so
 * a repeated option keeps its last value. An argument that is not an option names the issue file,
 * and only one is allowed. Help and version only set flags, so a later mistake on the line is
 * still reported instead.
 */
#include "frontend/options.h"

#include <charconv>
#include <string_view>

#include "frontend/monitor.h"
#include "frontend/version.h"
#include "machine/profile.h"
#include "machine/video_cards.h"

namespace frontend {

namespace {

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Exact, case-sensitive match against the machine's card names, so "VGA" is refused.
bool KnownAdapter(std::string_view name) {
  for (std::string_view known : machine::kCardNames) {
    if (known == name) return true;
  }
  return false;
}

}  // namespace

std::string UsageText() {
  return "usage: bl8 [options] [ISSUE]\n"
         "Reads an issue of the magazine on a virtual PC, in a window.\n"
         "  ISSUE                  the issue file; without it, this program's own file when it carries an\n"
         "                         issue (blpack build puts the reader in front of each), else BL8.EXE in\n"
         "                         the current folder\n"
         "the PC:\n"
         "  --adapter vga|ega|cga|hercules|mda   display adapter (default vga)\n"
         "  --monitor white|green|amber          the monochrome monitor of Hercules and MDA (default white)\n"
         "  --no-mouse             no mouse driver\n"
         "  --machine fast|at|xt   speed of the PC (default fast)\n"
         "  --memory KB            conventional memory, 1 to 640 (default 640)\n"
         "the window:\n"
         "  --scale N              window size in multiples of 640x480, at most what the desktop holds\n"
         "  --fullscreen           start full screen\n"
         "  --integer-scale        show the picture only in whole multiples of 640x480 (black borders)\n"
         "  --capture              a click captures the mouse for the PC (relative motion, pointer hidden)\n"
         "                         instead of the PC's pointer following the host's\n"
         "  keys: F11 or Alt+Enter full screen, F12 screenshot, Ctrl+F10 captures or releases the mouse;\n"
         "        closing the window switches the PC off\n"
         "runs:\n"
         "  --headless             no window; run as fast as possible\n"
         "  --script FILE          input script, one command a line (docs/scripts.md): wait N,\n"
         "                         key down|up NAME, tap NAME, mouse move DX DY, mouse down|up, shot NAME\n"
         "  --shots DIR            where F12 and the script's shot command write PNG files (F12 without it:\n"
         "                         the current folder)\n"
         "  --record FILE          record what was done as a script that replays headless\n"
         "  --trace FILE           write one line per frame: frame, video mode, CRC-32 of the picture\n"
         "  --report FILE          write a JSON report at the end\n"
         "  --console              copy the PC's text screen to standard output (always done when the\n"
         "                         program ends with an error)\n"
         "  --help, --version\n"
         "testing:\n"
         "  --fail-disk N[:open|seek|read|any][:critical|error]\n"
         "                         the N-th DOS file call of that kind (default any) fails, through DOS's\n"
         "                         critical-error handler (default) or as a plain DOS error\n"
         "  --start-ticks N        BIOS clock ticks since midnight at power-on\n"
         "  --no-check             hand the issue file to the PC without checking it first\n"
         "exit status: the program's own 0, 1 (fatal error) or 7 (monochrome adapter refused); 1 when the\n"
         "issue file is wrong; 2 for a wrong command line; 3 when a headless script ended first\n";
}

std::string VersionText() { return std::string("bl8 ") + kVersion + "\n"; }

std::variant<Options, UsageError> ParseOptions(int argc, const char* const* argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A value that looks like an option is one forgotten: "--script --headless" names no script.
    auto value = [&](std::string_view& out) -> bool {
      if (i + 1 >= argc) return false;
      const std::string_view next = argv[i + 1];
      // Among dash-led arguments only a lone "-" is taken as a value; an empty argument counts as
      // no value.
      if (next.empty() || (next.size() > 1 && next[0] == '-')) return false;
      out = next;
      // Steps past the consumed value so the loop does not read it again as an option or as the
      // issue.
      ++i;
      return true;
    };
    // Called only after value failed; names the option as typed, as in "--memory needs a value".
    auto missing = [&]() { return UsageError{std::string(arg) + " needs a value"}; };
    std::string_view v;
    int64_t n = 0;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--console") {
      o.console = true;
    } else if (arg == "--adapter") {
      if (!value(v)) return missing();
      if (!KnownAdapter(v)) return UsageError{"unknown adapter '" + std::string(v) + "' (vga, ega, cga, hercules, mda)"};
      o.adapter = v;
    } else if (arg == "--monitor") {
      if (!value(v)) return missing();
      if (!MonitorByName(v)) return UsageError{"unknown monitor '" + std::string(v) + "' (white, green, amber)"};
      o.monitor = v;
    } else if (arg == "--no-mouse") {
      o.mouse = false;
    } else if (arg == "--machine") {
      if (!value(v)) return missing();
      if (!machine::ProfileByName(v)) return UsageError{"unknown machine '" + std::string(v) + "' (fast, at, xt)"};
      o.machine = v;
    } else if (arg == "--memory") {
      if (!value(v)) return missing();
      if (!ParseNumber(v, 1, 640, n)) return UsageError{"--memory takes a number of KB from 1 to 640"};
      o.memory_kb = static_cast<int>(n);
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--script" || arg == "--shots" || arg == "--report" || arg == "--trace" ||
               arg == "--record") {
      if (!value(v)) return missing();
      // Binds a reference to the member the option names; the last branch can only be --record,
      // the one name left.
      std::string& target = arg == "--script"   ? o.script
                            : arg == "--shots"  ? o.shots
                            : arg == "--report" ? o.report
                            : arg == "--trace"  ? o.trace
                                                : o.record;
      target = v;
    } else if (arg == "--scale") {
      if (!value(v)) return missing();
      if (!ParseNumber(v, 1, 16, n)) return UsageError{"--scale takes a number from 1 to 16"};
      o.scale = static_cast<int>(n);
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--integer-scale") {
      o.integer_scale = true;
    } else if (arg == "--capture") {
      o.capture = true;
    } else if (arg == "--fail-disk") {
      if (!value(v)) return missing();
      // ParseDiskFault both checks the text and fills o.fail_disk.
      if (!machine::ParseDiskFault(v, o.fail_disk)) {
        return UsageError{"--fail-disk takes N[:open|seek|read|any][:critical|error] with N from 1"};
      }
    } else if (arg == "--start-ticks") {
      if (!value(v)) return missing();
      // 0x1800AF is the 1573039 quoted in the message.
      if (!ParseNumber(v, 0, 0x1800AF, n)) return UsageError{"--start-ticks takes a tick count from 0 to 1573039"};
      o.start_ticks = static_cast<uint32_t>(n);
    } else if (arg == "--no-check") {
      o.check_issue = false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    } else if (o.issue.empty()) {
      o.issue = arg;
    } else {
      return UsageError{"only one issue file can be opened"};
    }
  }
  // Every option not given keeps its default from Options.
  return o;
}

}  // namespace frontend
