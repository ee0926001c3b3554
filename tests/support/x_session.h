// A virtual X display for window tests: Xvfb on a display number it picks itself, its screen read back
// from the framebuffer file it keeps, programs started on it, and xdotool to move and click its pointer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// An X window dump (the format of Xvfb's -fbdir file) as 0xRRGGBB pixels.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;

  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
bool ReadXwd(const std::string& path, Screen& screen);

class XSession {
 public:
  // Nothing when Xvfb (or, with `window_manager`, evilwm) is not installed or does not start.
  static std::optional<XSession> Start(const std::string& dir, int width, int height, bool window_manager);
  ~XSession();
  XSession(XSession&& other) noexcept;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  XSession& operator=(XSession&&) = delete;

  const std::string& Display() const { return display_; }
  // The screen as it is now; false while the framebuffer cannot be read.
  bool Capture(Screen& screen) const;
  // Starts a program on the display, its output into files of the folder; its process id.
  pid_t Spawn(std::vector<std::string> arguments, const std::string& name) const;
  // xdotool with these arguments on the display; its exit status.
  int Xdotool(const std::vector<std::string>& arguments) const;

 private:
  XSession() = default;
  std::string dir_;
  std::string display_;
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
};

// Waits for a spawned process to end, at most `seconds`; its exit status, or -1 when it had to be killed.
int WaitForExit(pid_t pid, int seconds);

}  // namespace testing_support
