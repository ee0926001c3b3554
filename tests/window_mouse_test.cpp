// The window as a person uses it, under a virtual X display: the PC's pointer follows the host's from
// the first motion and the first click counts; the picture fills a laptop's full screen; and what was done
// in the window replays headless to the same frames.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"
#include "tests/support/x_session.h"

namespace {

using testing_support::FreshDirectory;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::Screen;
using testing_support::XSession;

// blpack new's issue: a menu whose last line, on row 100 of 200, opens a 16-colour picture.
std::string NewIssue(const std::string& dir) {
  EXPECT_EQ(testing_support::RunBlpack({"new", dir + "/mag"}).exit_code, 0);
  EXPECT_EQ(testing_support::RunBlpack({"build", dir + "/mag", "-o", dir + "/MY.EXE"}).exit_code, 0);
  return dir + "/MY.EXE";
}

// Polls the screen until `seen` holds for it, at most `seconds`; then gives the reader a moment to finish
// drawing (a curtain, a picture) and wait for input, as a person would before the next click.
bool WaitForScreen(const XSession& x, int seconds, const std::function<bool(const Screen&)>& seen) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < give_up) {
    Screen screen;
    if (x.Capture(screen) && seen(screen)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool Lit(uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) > 3 * 128; }

// The menu stands when its icon bar is drawn and its last line shows: lit pixels in both places.
bool MenuShown(const Screen& s) {
  int bar = 0, line = 0;
  for (int x = 0; x < 640; ++x) {
    bar += Lit(s.At(x, 445));
    for (int y = 234; y < 248; ++y) line += Lit(s.At(x, y));
  }
  return bar > 100 && line > 100;
}

// The picture's sky: its top line is the darkest blue of the palette, nowhere else on the reader's screens.
bool PictureShown(const Screen& s) { return s.At(s.width / 2, 2) == 0x000030; }

std::vector<std::string> Modes(const std::string& trace_text) {
  std::istringstream trace(trace_text);
  std::vector<std::string> modes;
  for (std::string frame, mode, crc; trace >> frame >> mode >> crc;) {
    if (modes.empty() || modes.back() != mode) modes.push_back(mode);
  }
  return modes;
}

TEST(WindowMouse, PointingAtAMenuLineAndOneClickOpensItAndTheSessionReplays) {
  const std::string dir = FreshDirectory("window-mouse");
  const std::string issue = NewIssue(dir);
  std::optional<XSession> x = XSession::Start(dir, 640, 480, false);
  if (!x) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const pid_t bl8 = x->Spawn({BL8_BINARY, "--scale", "1", "--trace", dir + "/window.trace", "--record",
                              dir + "/recorded.txt", issue},
                             "bl8");
  ASSERT_GT(bl8, 0);
  ASSERT_TRUE(WaitForScreen(*x, 60, MenuShown)) << ReadFile(dir + "/bl8.err");
  // The window fills the screen at scale 1: screen row 240 is the picture's row 100, the menu's last line.
  EXPECT_EQ(x->Xdotool({"mousemove", "60", "240"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(x->Xdotool({"click", "1"}), 0);
  EXPECT_TRUE(WaitForScreen(*x, 30, PictureShown)) << "one click did not open the picture";
  EXPECT_EQ(x->Xdotool({"click", "1"}), 0);  // closes the picture
  EXPECT_TRUE(WaitForScreen(*x, 30, [](const Screen& s) { return MenuShown(s) && !PictureShown(s); }));
  EXPECT_EQ(x->Xdotool({"key", "Escape"}), 0);  // Esc in the menu ends the program
  ASSERT_EQ(testing_support::WaitForExit(bl8, 30), 0) << ReadFile(dir + "/bl8.err");

  const std::string window_trace = ReadFile(dir + "/window.trace");
  EXPECT_EQ(Modes(window_trace), (std::vector<std::string>{"03", "06", "0d", "06"}));
  // The recording holds ordinary mickeys and replays headless to the very same frames.
  const auto replay = RunProcess({BL8_BINARY, "--headless", "--script", dir + "/recorded.txt", "--trace",
                                  dir + "/replay.trace", issue});
  EXPECT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_TRUE(ReadFile(dir + "/replay.trace") == window_trace);
  const std::string recorded = ReadFile(dir + "/recorded.txt");
  EXPECT_LT(recorded.find("mouse move"), recorded.find("mouse down")) << recorded;
}

// The title bar names the magazine, and F12 names the file it wrote there for a moment; a Hercules card
// shows on a white monitor unless another is chosen; --scale stays within the desktop.
TEST(WindowLooks, TheTitleBarNamesTheMagazineAndTheScreenshotAndHerculesIsWhite) {
  const std::string dir = FreshDirectory("window-looks");
  const std::string issue = NewIssue(dir);
  std::optional<XSession> x = XSession::Start(dir, 640, 480, false);
  if (!x) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  for (const char* monitor : {"", "amber"}) {
    SCOPED_TRACE(monitor);
    // Four times 640x480 is more than the screen holds: the window is bounded by it, so the whole menu shows.
    std::vector<std::string> args = {BL8_BINARY, "--scale", "4", "--adapter", "hercules", "--shots", dir + "/shots"};
    if (*monitor) args.insert(args.end(), {"--monitor", monitor});
    args.push_back(issue);
    const pid_t bl8 = x->Spawn(args, "bl8");
    ASSERT_GT(bl8, 0);
    ASSERT_TRUE(WaitForScreen(*x, 60, MenuShown)) << ReadFile(dir + "/bl8.err");
    const uint32_t phosphor = *monitor ? 0xF0A020 : 0xE8E8E8;
    Screen screen;
    ASSERT_TRUE(x->Capture(screen));
    EXPECT_NE(std::count(screen.rgb.begin(), screen.rgb.end(), phosphor), 0);
    EXPECT_EQ(std::count(screen.rgb.begin(), screen.rgb.end(), 0x00AA00u), 0) << "the machine's own green";
    EXPECT_EQ(x->Xdotool({"search", "--name", "^MY MAGAZINE - ISSUE 1 - bl8$"}), 0);
    EXPECT_EQ(x->Xdotool({"key", "F12"}), 0);
    const std::string shot = dir + "/shots/bl8-000" + (*monitor ? "2" : "1") + ".png";
    bool named = false;
    for (int i = 0; i < 100 && !named; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      named = x->Xdotool({"search", "--name", "^saved " + shot + " - MY MAGAZINE"}) == 0;
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(std::filesystem::exists(shot));
    kill(bl8, SIGTERM);
    EXPECT_EQ(testing_support::WaitForExit(bl8, 30), 0);
  }
}

TEST(WindowScaling, TheFullScreenPictureFillsALaptopScreenTopToBottom) {
  const std::string dir = FreshDirectory("window-fill");
  const std::string issue = NewIssue(dir);
  std::optional<XSession> x = XSession::Start(dir, 1366, 768, true);
  if (!x) GTEST_SKIP() << "Xvfb, xdotool or evilwm is not installed";
  // The script opens the picture, which covers the whole screen of the PC with colour.
  const std::string script = testing_support::WriteTempFile(
      "window-fill.txt", "wait 120\nmouse move -640 -400\nwait 2\nmouse move 40 144\nwait 2\nmouse down\nwait 2\n"
                         "mouse up\n");
  const pid_t bl8 = x->Spawn({BL8_BINARY, "--fullscreen", "--script", script, issue}, "bl8");
  ASSERT_GT(bl8, 0);
  int left = 0, top = 0, right = 0, bottom = 0;
  const bool shown = WaitForScreen(*x, 60, [&](const Screen& s) {
    if (!PictureShown(s)) return false;
    left = s.width, top = s.height, right = -1, bottom = -1;
    for (int y = 0; y < s.height; ++y) {
      for (int px = 0; px < s.width; ++px) {
        if (s.At(px, y) == 0) continue;
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    return true;
  });
  kill(bl8, SIGTERM);  // closing the window, as far as SDL is concerned
  EXPECT_EQ(testing_support::WaitForExit(bl8, 30), 0);
  ASSERT_TRUE(shown) << ReadFile(dir + "/bl8.err");
  const int width = right - left + 1, height = bottom - top + 1;
  EXPECT_GE(height, 768 * 95 / 100) << width << "x" << height;
  EXPECT_NEAR(static_cast<double>(width) / height, 4.0 / 3.0, 0.01) << width << "x" << height;
  EXPECT_NEAR(left + width / 2, 683, 2) << "centred";
}

}  // namespace
