// Copies and fills into video memory reach the card as blocks. They must give what the same bytes one by
// one give: the same frames (timer ticks and retraces fall between the same two bytes), the same clock,
// the same measured screen speed. One session through every kind of screen work, on every card and speed.
#include <gtest/gtest.h>

#include <string>

#include "frontend/options.h"
#include "frontend/session.h"
#include "platform/host/host_platform.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::FreshDirectory;
using testing_support::ReadFile;
using testing_support::WriteTempFile;

// From the pointer's start at (0, 28): an article opened, its page turned, back to the contents, two
// menu pages on, the picture line opened and closed, Esc. Generous waits, so the slow machines finish
// each step too; the comparison does not depend on where the clicks land.
const char kEveryKindOfScreenWork[] = R"(wait 250
mouse move 20 64
wait 2
mouse down
wait 1
mouse up
wait 150
mouse move 70 400
wait 2
mouse down
wait 2
mouse up
wait 150
mouse move 60 0
wait 2
mouse down
wait 2
mouse up
wait 150
mouse move -60 0
wait 2
mouse down
wait 2
mouse up
wait 150
mouse down
wait 2
mouse up
wait 150
mouse move 0 -290
wait 2
mouse down
wait 1
mouse up
wait 300
mouse down
wait 2
mouse up
wait 150
key down esc
wait 600
)";

struct Outcome {
  int exit_code;
  std::string trace;
  std::string report;
};

Outcome RunSample(const std::string& dir, const std::string& name, const std::string& script, const char* adapter,
            const char* machine, bool blocks) {
  frontend::Options options;
  options.issue = BL8_SAMPLE_ISSUE;
  options.headless = true;
  options.adapter = adapter;
  options.machine = machine;
  options.script = script;
  options.trace = dir + "/" + name + ".trace";
  options.report = dir + "/" + name + ".json";
  platform::host::UseVideoBlocks(blocks);
  const int exit_code = frontend::RunSession(options);
  platform::host::UseVideoBlocks(true);
  return Outcome{exit_code, ReadFile(options.trace), ReadFile(options.report)};
}

TEST(VideoBlocks, GiveTheFramesOfTheByteByBytePathOnEveryCardAndSpeed) {
  const std::string dir = FreshDirectory("video-blocks");
  const std::string script = WriteTempFile("video-blocks.txt", kEveryKindOfScreenWork);
  for (const char* adapter : {"vga", "ega", "cga", "hercules"}) {
    for (const char* machine : {"fast", "at", "xt"}) {
      SCOPED_TRACE(std::string(adapter) + " " + machine);
      const std::string name = std::string(adapter) + "-" + machine;
      const Outcome bytes = RunSample(dir, name + "-bytes", script, adapter, machine, false);
      const Outcome blocks = RunSample(dir, name + "-blocks", script, adapter, machine, true);
      ASSERT_EQ(bytes.exit_code, 0);
      ASSERT_FALSE(bytes.trace.empty());
      EXPECT_EQ(blocks.exit_code, bytes.exit_code);
      EXPECT_TRUE(blocks.trace == bytes.trace) << "the traces differ: " << dir << "/" << name << "-*.trace";
      EXPECT_EQ(blocks.report, bytes.report);
    }
  }
}

}  // namespace
