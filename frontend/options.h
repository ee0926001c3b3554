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
  // For tests: which DOS file call fails and how; the BIOS clock's tick count at power-on.
  machine::DiskFault fail_disk;
  uint32_t start_ticks = 0;
  bool help = false;
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> ParseOptions(int argc, const char* const* argv);
std::string UsageText();

}  // namespace frontend
