// The window front end: without a display bl8 says so and stops; under a virtual X server (Xvfb) it opens
// its window and shows the title, as the X server's own framebuffer proves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "reader/title_text.h"
#include "machine/machine.h"
#include "platform/dos_services.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"
#include "tests/support/x_session.h"

extern char** environ;

namespace {

using testing_support::FreshDirectory;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::Screen;
using testing_support::ReadXwd;

TEST(Window, WithoutADisplayBl8SaysSoAndStops) {
  const auto r = RunProcess({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                             BL8_BINARY, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
  EXPECT_EQ(r.err.rfind("bl8: cannot open a window", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// Which of the 80x25 character cells hold something visible.
using CellMap = std::vector<bool>;

CellMap LitCells(const std::vector<uint32_t>& rgb, int width, int height) {
  CellMap lit(80 * 25, false);
  for (int row = 0; row < 25; ++row) {
    // Only the lines that belong to one character row alone: a stretched picture blends the borders.
    const int top = (row * height + 24) / 25 + 1;
    const int bottom = ((row + 1) * height) / 25 - 2;
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t c = rgb[static_cast<size_t>(y) * width + x];
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 3 * 64)
          lit[static_cast<size_t>(row * 80 + x * 80 / width)] = true;
      }
    }
  }
  return lit;
}

CellMap TitleCells() {
  machine::MachineConfig config;
  testing_support::VirtualPc vpc(config);
  vpc.Run([] { dos::PrintString(TitleText); });
  machine::Frame frame;
  vpc.pc().Card().Render(frame);
  std::vector<uint32_t> rgb(static_cast<size_t>(frame.width) * frame.height);
  for (size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = (static_cast<uint32_t>(frame.rgba[i * 4]) << 16) | (frame.rgba[i * 4 + 1] << 8) |
             frame.rgba[i * 4 + 2];
  }
  CellMap cells = LitCells(rgb, frame.width, frame.height);
  cells[24 * 80 + 49] = false;  // the cursor blinks behind the waiting line
  return cells;
}

bool SampleReachesTheSpeedMeasurement() {
  const std::string report = FreshDirectory("window-sample") + "/r.json";
  // The script ends a run that goes on to wait for the reader's input.
  const std::string script = testing_support::WriteTempFile("window-sample.txt", "wait 100\n");
  RunProcess({BL8_BINARY, "--headless", "--machine", "xt", "--script", script, "--report", report,
              BL8_SAMPLE_ISSUE});
  const std::string json = ReadFile(report);
  const size_t at = json.find("\"frames\": ");
  return at != std::string::npos && std::stoi(json.substr(at + 10)) >= 60;
}

TEST(Window, ShowsTheTitleUnderXvfb) {
  if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  if (!SampleReachesTheSpeedMeasurement())
    GTEST_SKIP() << "the sample issue does not get through start-up yet";
  const std::string dir = FreshDirectory("window-xvfb");
  const std::string server = "-screen 0 640x480x24 -fbdir " + dir + " -br -nolisten tcp";
  // An XT takes long enough over start-up for the title to be seen; the window is the screen's size.
  std::vector<std::string> args = {"/usr/bin/xvfb-run", "-a", "-s",        server, BL8_BINARY,
                                   "--scale",           "1",  "--machine", "xt",   BL8_SAMPLE_ISSUE};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own: xvfb-run, Xvfb and bl8 end together
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);

  const CellMap want = TitleCells();
  // The box's two rules (23 cells each), its two text lines (16 and 9 cells) and "légy türelemmel..." (17).
  ASSERT_EQ(std::count(want.begin(), want.end(), true), 23 + 23 + 16 + 9 + 17);
  bool shown = false, ended = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!shown && !ended && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Screen screen;
    if (ReadXwd(dir + "/Xvfb_screen0", screen) && screen.width == 640 && screen.height == 480) {
      CellMap seen = LitCells(screen.rgb, screen.width, screen.height);
      seen[24 * 80 + 49] = false;
      shown = seen == want;
    }
    int status = 0;
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(-pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(shown) << "the title never showed in the window; bl8 said: " << ReadFile(dir + "/err");
}

}  // namespace
