// The reader driven as a person drives it: scripts on the sample issue, compared with committed golden
// traces (one line a frame: frame, video mode, CRC of the picture). When the pictures change on purpose,
// run the suite once with BL8_UPDATE_GOLDENS=1, look at the shots, and commit the new traces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/png_writer.h"
#include "tests/support/process.h"
#include "tests/support/script_runs.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::FreshDirectory;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::WriteTempFile;
using testing_support::ChangedFrames;
using testing_support::ExpectGoldenTrace;
using testing_support::ParseTrace;
using testing_support::ScriptRun;
using Frame = testing_support::TraceFrame;

// The pointer starts at (0, 28); a mickey moves it one pixel sideways, two mickeys one line down.
// Menu line places: left column y 28 + 10 i, right column the same from x 320.
const char kOpenTurnAndBack[] = R"(wait 100
# "Így használd az olvasót", left column line 3: a DOS text of several pages
mouse move 20 64
wait 2
mouse down
wait 1
mouse up
wait 80
shot left-article
# next page (slot 1), then previous (slot 0)
mouse move 70 400
wait 2
mouse down
wait 2
mouse up
wait 100
shot left-article-page-2
mouse move -60 0
wait 2
mouse down
wait 2
mouse up
wait 100
# back to the menu (slot 2)
mouse move 120 0
wait 2
mouse down
wait 2
mouse up
wait 80
shot menu-again
# "Inside the reader", right column line 12
mouse move 240 -90
wait 2
mouse down
wait 1
mouse up
wait 80
shot right-article
# Esc does nothing in an article; back to the menu first
key down esc
wait 2
mouse move -240 100
wait 2
mouse down
wait 2
mouse up
wait 80
)";

ScriptRun RunScript(const std::string& name, const std::string& script, std::vector<std::string> options,
                    bool with_trace = true) {
  return testing_support::RunScript("nav-" + name, script, std::move(options), BL8_SAMPLE_ISSUE, with_trace);
}

TEST(Navigation, OpenTurnAndGoBackWithTheSlideAndTheWipe) {
  struct Case {
    const char* machine;
    size_t turn_frames;
    // The XT's start-up (the screen speed measurement) shows the menu only at frame 179, so its script
    // starts later, or the first click would land before the menu takes input.
    uint64_t late_start;
  } cases[] = {{"fast", 20, 0}, {"xt", 78, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const std::string script =
        (c.late_start ? "wait " + std::to_string(c.late_start) + "\n" : std::string()) + kOpenTurnAndBack;
    const ScriptRun run = RunScript(std::string("open-turn-") + c.machine, script, {"--machine", c.machine});
    ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
    ExpectGoldenTrace(run.trace, std::string("navigation-") + c.machine + ".trace");

    const std::vector<Frame> frames = ParseTrace(run.trace);
    // The next-page press is released at frame 187. The icon comes back released at 188, then every
    // frame of the transition, then the pointer returns; nothing else moves until the next press.
    const std::vector<uint64_t> changed = ChangedFrames(frames, 186 + c.late_start, 285 + c.late_start);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.front(), 188u + c.late_start);
    EXPECT_EQ(changed.back() - changed.front() + 1, c.turn_frames + 2);
    // Back on the menu page it was opened from, looking as before the article (the pointer aside).
    EXPECT_TRUE(std::filesystem::exists(run.dir + "/menu-again.png"));
  }
}

TEST(Navigation, AMissingEntryFlashesTheBarAndTheMenuStaysUsable) {
  // "Jövő havi számunk", left column line 6, names an entry the issue does not hold.
  const ScriptRun run = RunScript("missing", R"(wait 100
mouse move 20 124
wait 2
shot before
mouse down
wait 1
mouse up
wait 40
shot after
mouse move 0 -60
wait 2
shot moved
key down esc
wait 5
)", {});
  EXPECT_EQ(run.process.exit_code, 0);
  const std::string json = ReadFile(run.dir + "/r.json");
  EXPECT_NE(json.find("\"mailbox\": \"424c21200100\""), std::string::npos) << json;
  // The bar ends as it began: the screen after the flash equals the one before the press.
  EXPECT_EQ(ReadFile(run.dir + "/before.png"), ReadFile(run.dir + "/after.png"));
  // The disk shape at the press, then eight inversions four frames apart: 32 frames of flashing.
  const std::vector<uint64_t> expected = {105, 106, 110, 114, 118, 122, 126, 130, 134};
  EXPECT_EQ(ChangedFrames(ParseTrace(run.trace), 103, 138), expected);
  // Still usable: the bar follows the pointer to another line.
  EXPECT_NE(ReadFile(run.dir + "/moved.png"), ReadFile(run.dir + "/after.png"));
}

TEST(Navigation, AnArticleTooLargeForTheArenaIsRecoverable) {
  // The sample issue with its history article replaced by one bigger than what is left above the mark
  // at the smallest memory the reader starts with.
  const std::string folder = FreshDirectory("big-article");
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(BL8_SAMPLE_ISSUE).parent_path() / "issue")) {
    std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
  }
  std::string big;
  while (big.size() < 20000) big += "A line of a very long article.\n";
  std::ofstream(folder + "/HISTORY.TXT", std::ios::binary | std::ios::trunc) << big;
  const std::string issue = FreshDirectory("big-issue") + "/BL8.EXE";
  ASSERT_EQ(RunProcess({BLPACK_BINARY, "build", folder, "-o", issue}).exit_code, 0);

  const std::string dir = FreshDirectory("big-run");
  const std::string script = WriteTempFile("big.script", R"(wait 100
mouse move 20 224
wait 2
mouse down
wait 1
mouse up
wait 60
key down esc
wait 5
)");
  const auto r = RunProcess({BL8_BINARY, "--headless", "--memory", "128", "--script", script, "--report",
                             dir + "/r.json", issue});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(ReadFile(dir + "/r.json").find("\"mailbox\": \"424c21201800\""), std::string::npos);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool White(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4] > 128; }
};

Picture LoadShot(const std::string& path) {
  Picture p;
  std::string error;
  EXPECT_TRUE(frontend::ReadPng(path, p.width, p.height, p.rgba, error)) << error;
  return p;
}

TEST(Navigation, TheBarCoversExactlyTheLinkedLine) {
  // Onto "Köszöntő" (left column line 2), then onto the rule above it (line 1, no link).
  const ScriptRun run = RunScript("bar", R"(wait 100
shot none
mouse move 400 44
wait 2
mouse move -400 0
wait 2
shot bar
mouse move 0 -20
wait 2
shot gone
key down esc
wait 5
)", {});
  ASSERT_EQ(run.process.exit_code, 0);
  const Picture none = LoadShot(run.dir + "/none.png");
  const Picture bar = LoadShot(run.dir + "/bar.png");
  const Picture gone = LoadShot(run.dir + "/gone.png");
  ASSERT_EQ(none.width, 640);
  ASSERT_EQ(none.height, 200);
  // Away from the pointer, every pixel of scan lines 46-55, x 0-319 is inverted and nothing else is.
  int inverted = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool in_bar = y >= 46 && y <= 55 && x < 320;
      const bool near_pointer = x < 16 && y >= 24 && y <= 64;  // where the pointer was, in both shots
      if (near_pointer) continue;
      if (none.White(x, y) != bar.White(x, y)) {
        ++inverted;
        EXPECT_TRUE(in_bar) << x << "," << y;
      } else {
        EXPECT_FALSE(in_bar) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(inverted, 320 * 10 - 16 * 10);
  // On the unlinked line the bar is gone in the same frame.
  for (int y = 46; y <= 55; ++y) {
    for (int x = 16; x < 320; ++x) ASSERT_EQ(gone.White(x, y), none.White(x, y)) << x << "," << y;
  }
}

TEST(Navigation, AnArticleLeftAloneIsTurnedUpsideDownOnce) {
  const std::string open = R"(wait 100
mouse move 20 64
wait 2
mouse down
wait 1
mouse up
wait 80
shot page
mouse move 300 0
wait 2
shot moved
)";
  const ScriptRun run = RunScript("flip", open + "wait 10100\nshot flipped\nwait 3000\nshot later\n", {}, false);
  EXPECT_EQ(run.process.exit_code, 3);  // the script ends in the article
  const Picture page = LoadShot(run.dir + "/moved.png");
  const Picture flipped = LoadShot(run.dir + "/flipped.png");
  // The text area (rows 26-165) turned by 180 degrees: (x, y) to (639 - x, 191 - y). The pointer stands
  // at x 320-335, y 58-69 in both shots and is left out.
  auto pointer = [](int x, int y) { return x >= 316 && x <= 340 && y >= 54 && y <= 72; };
  int checked = 0;
  for (int y = 26; y <= 165; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (pointer(x, y) || pointer(639 - x, 191 - y)) continue;
      ASSERT_EQ(flipped.White(639 - x, 191 - y), page.White(x, y)) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 80000);
  // The title strip and the icon bar stay; and the flip comes once.
  for (int y : {5, 180}) {
    for (int x = 0; x < 300; ++x) EXPECT_EQ(flipped.White(x, y), page.White(x, y));
  }
  EXPECT_EQ(ReadFile(run.dir + "/later.png"), ReadFile(run.dir + "/flipped.png"));
}

TEST(Navigation, TheMenuNeverFlips) {
  const ScriptRun run = RunScript("menu-idle", "wait 100\nshot menu\nwait 10100\nshot later\nkey down esc\nwait 5\n", {},
                                  false);
  EXPECT_EQ(run.process.exit_code, 0);
  EXPECT_EQ(ReadFile(run.dir + "/menu.png"), ReadFile(run.dir + "/later.png"));
}

}  // namespace
