// The picture viewer as a person meets it: a picture opened from the menu, held presses, the keys and the
// button that close it, and a picture that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ilbm_writer.h"
#include "tests/support/process.h"
#include "tests/support/run_expectations.h"
#include "tests/support/script_runs.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::ChangedFrames;
using testing_support::FreshDirectory;
using testing_support::ParseTrace;
using testing_support::PictureIlbm;
using testing_support::PictureSpec;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::ScriptRun;
using testing_support::TraceFrame;

PictureSpec Colours640() {
  PictureSpec picture{640, 200, 4, {}, {}};
  for (int c = 0; c < 16; ++c) picture.cmap += std::string{char(c * 16), char(255 - c * 16), char(c * 40)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) picture.indices.push_back(static_cast<uint8_t>((x / 40 + y / 25) % 16));
  }
  return picture;
}

// An issue with a menu of two pictures: line 0 a 16-colour picture, line 1 the same with its BODY cut
// short. The font and icons come from the sample issue.
const std::string& ViewerIssue() {
  static const std::string issue = [] {
    const std::string folder = FreshDirectory("viewer-issue");
    const auto sample = std::filesystem::path(BL8_SAMPLE_ISSUE).parent_path() / "issue";
    for (const char* sheet : {"BL-FONT.LBM", "BL-ICON.LBM"}) {
      std::filesystem::copy_file(sample / sheet, folder + "/" + sheet);
    }
    std::ofstream(folder + "/BL-MENU.TXT", std::ios::binary) << "PICTURES\n@\nColours\\COLOURS.LBM\nShort\\SHORT.LBM\n";
    const std::string colours = PictureIlbm(Colours640());
    std::ofstream(folder + "/COLOURS.LBM", std::ios::binary) << colours;
    std::ofstream(folder + "/SHORT.LBM", std::ios::binary) << colours.substr(0, colours.size() / 2);
    const std::string path = FreshDirectory("viewer-built") + "/BL8.EXE";
    EXPECT_EQ(RunProcess({BLPACK_BINARY, "build", folder, "-o", path}).exit_code, 0);
    return path;
  }();
  return issue;
}

std::string ModeAt(const std::vector<TraceFrame>& frames, uint64_t frame) {
  return frame >= 1 && frame <= frames.size() ? frames[frame - 1].mode : "none";
}

// The press that opened the picture is held for 300 frames and released: the picture stays. Each of the
// closers then brings the menu back as it was.
TEST(PictureViewer, AHeldPressDoesNotCloseButEachCloserDoes) {
  const struct {
    const char* name;
    const char* closer;
  } closers[] = {
      {"button", "mouse down\nwait 1\nmouse up\n"},
      {"space", "tap space\n"},
      {"enter", "tap enter\n"},
      {"esc", "tap esc\n"},
  };
  for (const auto& c : closers) {
    SCOPED_TRACE(c.name);
    const std::string script = std::string("wait 100\nshot menu\nmouse down\nwait 300\nshot held\nmouse up\nwait 50\n"
                                           "shot released\n") +
                               c.closer + "wait 150\nshot back\nkey down esc\nwait 5\n";
    const ScriptRun run = testing_support::RunScript(std::string("viewer-") + c.name, script, {}, ViewerIssue());
    ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
    const std::vector<TraceFrame> frames = ParseTrace(run.trace);
    EXPECT_EQ(ModeAt(frames, 400), "0e");
    EXPECT_EQ(ReadFile(run.dir + "/held.png"), ReadFile(run.dir + "/released.png"));
    EXPECT_TRUE(ChangedFrames(frames, 390, 450).empty());
    EXPECT_EQ(ModeAt(frames, 600), "06");
    EXPECT_EQ(ReadFile(run.dir + "/back.png"), ReadFile(run.dir + "/menu.png"));
  }
}

// The BODY ends half way: the load fails with -18 before the curtain closes, so the menu never leaves
// the screen, the bar flashes, and the menu can still open the good picture.
TEST(PictureViewer, APictureThatEndsEarlyFlashesTheBar) {
  const ScriptRun run = testing_support::RunScript("viewer-short", R"(wait 100
mouse move 0 20
wait 2
shot before
mouse down
wait 1
mouse up
wait 60
shot after
mouse move 0 -20
wait 2
mouse down
wait 1
mouse up
wait 200
tap space
wait 150
key down esc
wait 5
)", {}, ViewerIssue());
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  const std::string json = ReadFile(run.dir + "/r.json");
  EXPECT_EQ(testing_support::JsonField(json, "mailbox"), "\"424c21201200\"");
  EXPECT_EQ(ReadFile(run.dir + "/before.png"), ReadFile(run.dir + "/after.png"));
  const std::vector<TraceFrame> frames = ParseTrace(run.trace);
  for (uint64_t n = 100; n <= 165; ++n) ASSERT_EQ(ModeAt(frames, n), "06") << n;
  // The disk shape at the press, then eight inversions four frames apart.
  const std::vector<uint64_t> expected = {105, 106, 110, 114, 118, 122, 126, 130, 134};
  EXPECT_EQ(ChangedFrames(frames, 103, 138), expected);
  // The good picture still opens afterwards.
  EXPECT_EQ(ModeAt(frames, 350), "0e");
}

}  // namespace
