/*
 * Drives bl8 headless through a script and checks what the run leaves behind. RunScript builds the
 * command line, runs it with RunProcess and reads the trace file back. ParseTrace turns trace text
 * into frames. ExpectGoldenTrace compares those frames with a stored golden file, or writes over
 * the file when BL8_UPDATE_GOLDENS is 1. ChangedFrames finds the frames whose CRC differs from the
 * frame before.
 */
#include "tests/support/script_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/virtual_pc.h"

namespace testing_support {

std::vector<TraceFrame> ParseTrace(const std::string& text) {
  std::vector<TraceFrame> frames;
  std::istringstream in(text);
  // Reads whitespace-separated triples until one fails to parse, so a malformed or truncated line
  // ends the list.
  for (TraceFrame f; in >> f.number >> f.mode >> f.crc;) frames.push_back(f);
  return frames;
}

bool UpdatingGoldens() {
  const char* update = std::getenv("BL8_UPDATE_GOLDENS");
  // Only the exact value "1" turns updating on.
  return update && std::string(update) == "1";
}

ScriptRun RunScript(const std::string& name, const std::string& script, std::vector<std::string> options,
                    const std::string& issue, bool with_trace) {
  ScriptRun run;
  run.dir = FreshDirectory("run-" + name);
  // The script goes to a per-process temp file; the extra options follow the fixed ones, and the
  // issue path comes last.
  std::vector<std::string> argv = {BL8_BINARY, "--headless", "--script", WriteTempFile(name + ".script", script),
                                   "--shots", run.dir, "--report", run.dir + "/r.json"};
  if (with_trace) {
    argv.push_back("--trace");
    argv.push_back(run.dir + "/trace.txt");
  }
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(issue);
  run.process = RunProcess(argv);
  // Read whether or not a trace was asked for; a missing file reads as empty.
  run.trace = ReadFile(run.dir + "/trace.txt");
  return run;
}

void ExpectGoldenTrace(const std::string& trace, const std::string& golden_name) {
  const std::string path = std::string(BL8_SOURCE_DIR) + "/tests/golden/" + golden_name;
  if (UpdatingGoldens()) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << trace;
    return;
  }
  const std::string golden = ReadFile(path);
  ASSERT_FALSE(golden.empty()) << path << " is missing (BL8_UPDATE_GOLDENS=1 writes it)";
  // Line by line, so a failure names the first frame that differs.
  const std::vector<TraceFrame> want = ParseTrace(golden);
  const std::vector<TraceFrame> got = ParseTrace(trace);
  // Frame numbers are only reported, not compared; the size check after the loop catches a trace
  // shorter or longer than the golden one.
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    ASSERT_EQ(got[i].mode + " " + got[i].crc, want[i].mode + " " + want[i].crc)
        << golden_name << ": frame " << want[i].number << " differs";
  }
  EXPECT_EQ(got.size(), want.size()) << golden_name;
}

std::vector<uint64_t> ChangedFrames(const std::vector<TraceFrame>& frames, uint64_t from, uint64_t to) {
  std::vector<uint64_t> changed;
  // Frame n is line n - 1, so the first frame with a predecessor is 2, and n may not pass
  // frames.size(); e.g. from 1 to 5 over 3 frames checks frames 2 and 3.
  for (uint64_t n = std::max<uint64_t>(from, 2); n <= to && n <= frames.size(); ++n) {
    if (frames[n - 1].crc != frames[n - 2].crc) changed.push_back(n);
  }
  return changed;
}

}  // namespace testing_support
