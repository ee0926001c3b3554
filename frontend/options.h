// The bl8 command line: what PC the program runs on and how the run is driven and recorded.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "machine/disk_fault.h"

namespace frontend {

struct Options {
  std::string issue;  // empty: the running file itself, then BL8.EXE in the current directory
  std::string adapter = "vga";
  bool mouse = true;
  std::string machine = "fast";
  int memory_kb = 640;
  bool headless = false;
  std::string script;
  std::string shots;
  std::string report;
  std::string trace;
  std::string record;
  int scale = 0;  // 0: fit the screen
  bool fullscreen = false;
  bool integer_scale = false;  // whole multiples of the picture only
  // The first click captures the mouse instead of the pointer following the host's.
  bool capture = false;
  std::string monitor = "white";  // of a monochrome card: white, green or amber
  // For tests: which DOS file call fails and how; the BIOS clock's tick count at power-on.
  machine::DiskFault fail_disk;
  uint32_t start_ticks = 0;
  // For tests: the issue file goes to the PC unchecked, so the reader's own handling of a bad one shows.
  bool check_issue = true;
  bool console = false;  // the PC's text screen to stdout as it is written
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> ParseOptions(int argc, const char* const* argv);
std::string UsageText();
std::string VersionText();

}  // namespace frontend
