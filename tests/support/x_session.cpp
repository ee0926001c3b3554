/*
 * Runs windowed programs under a virtual X server for tests and reads its framebuffer back.
 * XSession::Start launches the server, learns its display number through a pipe, and can also
 * start a window manager. Spawn and Xdotool then run programs against that display, and Capture
 * parses the framebuffer file the server keeps in the session directory. The destructor stops the
 * window manager and then the server, and WaitForExit polls a child until a deadline.
 */
#include "tests/support/x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/process.h"

extern char** environ;

namespace testing_support {

namespace {

// Every header read in ReadXwd lies below offset 100, which its size check covers.
uint32_t Be32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) | static_cast<uint8_t>(s[at + 3]);
}

// Starts a program with extra environment settings; stdout and stderr into the given files.
pid_t SpawnWith(std::vector<std::string> arguments, const std::vector<std::string>& settings,
                const std::string& out, const std::string& err, int pass_fd = -1) {
  std::vector<char*> argv;
  // arguments is taken by value, so data() gives writable char* into strings this function owns
  // until the spawn returns.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The extra settings are placed ahead of the inherited environment.
  std::vector<std::string> env_strings(settings);
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The passed descriptor becomes the child's descriptor 3.
  if (pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, pass_fd, 3);
  pid_t pid = -1;
  // -1 on failure, which Stop treats as no process.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  // Nothing to stop for -1 or 0, as in a moved-from session.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // SIGTERM first; if the child has not ended within 5 seconds, WaitForExit itself sends SIGKILL
  // and reaps it.
  if (WaitForExit(pid, 5) == -1) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, WNOHANG);
}

}  // namespace

// Reads a 32-bit-per-pixel XWD dump: header length at 0, size at 16 and 20, byte order at 28, bits
// per pixel at 44, bytes per line at 48, colour masks at 56 to 64, and the number of colour map
// entries at 76.
bool ReadXwd(const std::string& path, Screen& screen) {
  const std::string s = ReadFile(path);
  if (s.size() < 100) return false;
  const uint32_t header = Be32(s, 0), width = Be32(s, 16), height = Be32(s, 20), byte_order = Be32(s, 28);
  const uint32_t bits = Be32(s, 44), line = Be32(s, 48), red = Be32(s, 56), green = Be32(s, 60),
                 blue = Be32(s, 64);
  const uint32_t colours = Be32(s, 76);
  // Pixels begin after the header and a colour map of 12 bytes per entry, e.g. a header of 100
  // bytes and 256 colours put them at 3172.
  const size_t pixels = header + colours * 12;
  // Only 32-bit pixels are accepted, and the file must hold height lines of `line` bytes each.
  if (bits != 32 || s.size() < pixels + static_cast<size_t>(line) * height) return false;
  // Shifts the value down to the mask's lowest set bit and keeps 8 bits, e.g. mask 0xFF0000 gives
  // (v >> 16) & 0xFF.
  auto channel = [](uint32_t v, uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return (v >> shift) & 0xFF;
  };
  screen.width = static_cast<int>(width);
  screen.height = static_cast<int>(height);
  screen.rgb.assign(static_cast<size_t>(width) * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = pixels + static_cast<size_t>(y) * line + x * 4;
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k) {
        const uint32_t b = static_cast<uint8_t>(s[at + static_cast<size_t>(k)]);
        // A byte_order of 0 puts the four bytes together least significant first; any other value
        // puts them together most significant first.
        v |= byte_order == 0 ? b << (8 * k) : b << (8 * (3 - k));
      }
      // Each pixel is stored as 0xRRGGBB.
      screen.rgb[static_cast<size_t>(y) * width + x] =
          (channel(v, red) << 16) | (channel(v, green) << 8) | channel(v, blue);
    }
  }
  return true;
}

std::optional<XSession> XSession::Start(const std::string& dir, int width, int height, bool window_manager) {
  // Without the tools at these fixed paths, Start returns nothing.
  if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xdotool")) return std::nullopt;
  if (window_manager && !std::filesystem::exists("/usr/bin/evilwm")) return std::nullopt;
  XSession session;
  session.dir_ = dir;
  int pipe_fds[2];
  // The pipe carries the display number written to the server's descriptor 3.
  if (pipe(pipe_fds) != 0) return std::nullopt;
  // Xvfb writes the number of the free display it took to file descriptor 3.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  session.server_ = SpawnWith({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen, "-fbdir", dir,
                               "-nolisten", "tcp", "-br"},
                              {}, dir + "/xvfb.out", dir + "/xvfb.err", pipe_fds[1]);
  // Closing the write end here lets the read loop see end-of-file if the server exits without
  // writing.
  close(pipe_fds[1]);
  std::string number;
  char c = 0;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_fds[0]);
  // A failed spawn or a missing number gives no session; the local session's destructor then stops
  // any server that was started.
  if (session.server_ <= 0 || number.empty()) return std::nullopt;
  session.display_ = ":" + number;
  if (window_manager) {
    // evilwm looks for a core font for its own use; the server's built-in "fixed" is always there.
    session.window_manager_ =
        session.Spawn({"/usr/bin/evilwm", "-fn", "fixed"}, "evilwm");
    // Allows the window manager 300 ms to start before windows open; nothing confirms that it is
    // ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Returned through the move constructor, which sets the local's pids to -1 so that its
  // destructor stops nothing.
  return session;
}

XSession::XSession(XSession&& other) noexcept
    : dir_(std::move(other.dir_)), display_(std::move(other.display_)), server_(other.server_),
      window_manager_(other.window_manager_) {
  // The moved-from object keeps -1 pids, so only one destructor stops the processes.
  other.server_ = other.window_manager_ = -1;
}

XSession::~XSession() {
  // The window manager is stopped first, then the server it runs on.
  Stop(window_manager_);
  Stop(server_);
}

// The server's -fbdir option keeps the screen in this file, which is read fresh on each call.
bool XSession::Capture(Screen& screen) const { return ReadXwd(dir_ + "/Xvfb_screen0", screen); }

pid_t XSession::Spawn(std::vector<std::string> arguments, const std::string& name) const {
  // Under the sanitizers the leak check is off for windowed processes: libdbus, which SDL's video start-up
  // loads, keeps its allocations to the end, with stacks too short to suppress.
  return SpawnWith(std::move(arguments), {"DISPLAY=" + display_, "ASAN_OPTIONS=detect_leaks=0"},
                   dir_ + "/" + name + ".out", dir_ + "/" + name + ".err");
}

int XSession::Xdotool(const std::vector<std::string>& arguments) const {
  // Runs through env to set DISPLAY, because RunProcess passes this process's environment
  // unchanged; the result is -1 when xdotool does not exit normally.
  std::vector<std::string> command = {"/usr/bin/env", "DISPLAY=" + display_, "/usr/bin/xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProcess(command).exit_code;
}

int WaitForExit(pid_t pid, int seconds) {
  // Polls every 20 ms until the deadline; a child still running then is killed and reaped, and -1
  // is returned.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < give_up) {
    int status = 0;
    // A child ended by a signal also gives -1.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace testing_support
