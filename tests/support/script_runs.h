// bl8 driven headless by a script, as a person drives it, and what such a run leaves behind: the trace
// (one line a frame: frame, video mode, CRC of the picture), the shots and the report. Golden traces are
// rewritten instead of compared when BL8_UPDATE_GOLDENS=1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace testing_support {

struct TraceFrame {
  uint64_t number;
  std::string mode;
  std::string crc;
};

std::vector<TraceFrame> ParseTrace(const std::string& text);
bool UpdatingGoldens();

struct ScriptRun {
  ProcessResult process;
  std::string trace;
  std::string dir;  // shots, r.json and trace.txt
};

// Runs bl8 --headless on `issue` with the script and the extra options.
ScriptRun RunScript(const std::string& name, const std::string& script, std::vector<std::string> options,
                    const std::string& issue, bool with_trace = true);
// Compares a trace with tests/golden/NAME frame by frame, or rewrites it when updating.
void ExpectGoldenTrace(const std::string& trace, const std::string& golden_name);
// The frames in [from, to] whose picture differs from the frame before (frame n is line n - 1).
std::vector<uint64_t> ChangedFrames(const std::vector<TraceFrame>& frames, uint64_t from, uint64_t to);

}  // namespace testing_support
