/*
 * Runs a DOS program under DOSBox inside a private Xvfb display and drives it with xdotool. The
 * constructor makes a fresh folder holding the C drive and a captures folder and copies the run's
 * files in. It then starts Xvfb, and afterwards starts DOSBox and waits for its window, up to
 * three tries. Failures are recorded in problem_ instead of being thrown. Hold and Capture act on
 * the found window, and WaitForExitStatus reads the files that the generated autoexec writes after
 * the program ends. The destructor stops DOSBox before Xvfb.
 */
#include "tests/support/dosbox_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/process.h"
#include "tools/blpack/errors.h"

extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each of these is later dereferenced from FindProgram without a check, so Unavailable must be
// consulted before a session is made.
constexpr const char* kNeeded[] = {"dosbox", "Xvfb", "xdotool", "timeout"};

// DOSBox pinned to one speed, silent, without anything that could reach outside the test's folder.
std::string Config(const DosboxRun& run, const std::string& drive, const std::string& captures) {
  // Fixed cycles, no sound devices, no serial ports and no XMS, EMS or UMB keep runs repeatable;
  // the autoexec mounts the test's drive folder as C.
  std::string conf =
      "[sdl]\noutput=surface\nautolock=false\nusescancodes=true\n"
      "[dosbox]\nmachine=" + run.machine + "\nmemsize=4\ncaptures=" + captures + "\n"
      "[render]\nframeskip=0\naspect=false\nscaler=none\n"
      "[cpu]\ncore=normal\ncputype=386\ncycles=fixed 20000\n"
      "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
      "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
      "[serial]\nserial1=disabled\nserial2=disabled\n[dos]\nxms=false\nems=false\numb=false\n"
      "[autoexec]\nmount c \"" + drive + "\"\nc:\n";
  for (const std::string& line : run.before) conf += line + "\n";
  conf += run.program + "\n";
  // ERRORLEVEL n holds for every level from n up, so the highest is tested first.
  conf +=
      "IF ERRORLEVEL 7 GOTO S7\nIF ERRORLEVEL 1 GOTO S1\nECHO 0 > STATUS.TXT\nGOTO STATUS\n"
      ":S7\nECHO 7 > STATUS.TXT\nGOTO STATUS\n:S1\nECHO 1 > STATUS.TXT\n:STATUS\n";
  // Only 0, 1 or 7 can be recorded: a level of 1 to 6 is written as 1, and any level of 7 or more
  // as 7.
  for (const std::string& line : run.after) conf += line + "\n";
  // Written last, after the run's own closing lines, so when DONE.TXT appears STATUS.TXT is
  // already complete.
  conf += "ECHO DONE > DONE.TXT\n";
  return conf;
}

// The child reads from /dev/null and appends both stdout and stderr to the log. Its environment is
// this process's environment, with each variable named in the given list replaced by the list's
// entry.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& log, int keep_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  (void)keep_fd;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& mine) {
      // Names are compared up to and including '=', so "DISPLAY=:5" replaces an inherited
      // "DISPLAY=..." but leaves "DISPLAYX=..." alone.
      return entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
    });
    if (!replaced) env_strings.push_back(entry);
  }
  env_strings.insert(env_strings.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must be a full path, as FindProgram returns.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Sends SIGTERM, then checks up to 50 times at 20 ms intervals (about one second) before SIGKILL
// and a blocking wait. Resetting pid to -1 makes a second Stop, such as the destructor's after a
// failed try, do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool Exited(pid_t pid) { return pid <= 0 || waitpid(pid, nullptr, WNOHANG) == pid; }

size_t CountFiles(const std::string& folder) {
  std::error_code ec;
  size_t n = 0;
  // An error opening or stepping through the folder ends the count instead of throwing, so a
  // missing folder counts as 0.
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  return n;
}

}  // namespace

std::optional<std::string> DosboxSession::Unavailable() {
  for (const char* program : kNeeded) {
    if (!FindProgram(program)) return std::string(program) + " is not installed";
  }
  return std::nullopt;
}

DosboxSession::DosboxSession(const DosboxRun& run) {
  folder_ = FreshDirectory("dosbox-" + CurrentTestName());
  drive_ = folder_ + "/c";
  captures_ = folder_ + "/captures";
  fs::create_directories(drive_);
  fs::create_directories(captures_);
  for (const auto& [host, dos_name] : run.files) fs::copy_file(host, drive_ + "/" + dos_name);
  // problem_ already says why Xvfb failed, and DOSBox is not tried.
  if (!StartXvfb()) return;
  // An X server that has only just come up now and then turns the first client away: DOSBox then ends
  // at once, and a second start succeeds.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (StartDosbox(run) && FindWindow()) {
      problem_.clear();
      return;
    }
    // Stopping before the next try leaves no half-started DOSBox behind; after the third failure
    // problem_ keeps the last reason.
    Stop(dosbox_);
  }
}

DosboxSession::~DosboxSession() {
  Stop(dosbox_);
  Stop(xvfb_);
}

bool DosboxSession::StartXvfb() {
  // Xvfb picks a free display itself and names it on the pipe once it accepts clients.
  int ready[2];
  if (pipe(ready) != 0) {
    problem_ = "no pipe for Xvfb";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string log = folder_ + "/xvfb.log";
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The child closes its copy of the read end and keeps only the write end whose number it is
  // given.
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  const std::string xvfb = *FindProgram("Xvfb");
  const std::string fd = std::to_string(ready[1]);
  std::vector<std::string> arguments{xvfb, "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&xvfb_, argv[0], &actions, nullptr, argv.data(), environ) != 0) xvfb_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, an Xvfb that dies without naming a display ends the pipe,
  // so the read loop stops instead of waiting out the timeout.
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  // Each byte may take up to 10 s to arrive; reading stops at the newline, so "5\n" becomes
  // display ":5".
  while (xvfb_ > 0 && poll(&wait, 1, 10000) == 1) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    problem_ = "Xvfb did not start: " + ReadFile(log);
    return false;
  }
  display_ = ":" + number;
  return true;
}

bool DosboxSession::StartDosbox(const DosboxRun& run) {
  const std::string conf = folder_ + "/dosbox.conf";
  std::ofstream(conf) << Config(run, drive_, captures_);
  // HOME keeps DOSBox's own settings file inside the test's folder.
  dosbox_ = Spawn({*FindProgram("dosbox"), "-conf", conf},
                  {"DISPLAY=" + display_, "HOME=" + folder_, "SDL_AUDIODRIVER=dummy"}, folder_ + "/dosbox.log");
  if (dosbox_ <= 0) {
    problem_ = "dosbox did not start";
    return false;
  }
  return true;
}

// Polls every 100 ms for up to 15 s, reporting DOSBox's log if it has already exited, and keeps
// the first window id that xdotool prints.
bool DosboxSession::FindWindow() {
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < end) {
    if (Exited(dosbox_)) {
      dosbox_ = -1;
      problem_ = "dosbox ended at once: " + ReadFile(folder_ + "/dosbox.log");
      return false;
    }
    std::string found = Xdotool({"search", "--name", "DOSBox"});
    if (const size_t line = found.find('\n'); line != std::string::npos) found.resize(line);
    if (!found.empty()) {
      window_ = found;
      return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  problem_ = "no DOSBox window appeared";
  return false;
}

// Wrapped in timeout so a stuck xdotool gives up after 10 s. DISPLAY is switched in this process
// because RunProcess passes the environment on, and it is restored afterwards.
std::string DosboxSession::Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{*FindProgram("timeout"), "10", *FindProgram("xdotool")};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const std::string old_display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  setenv("DISPLAY", display_.c_str(), 1);
  const ProcessResult r = RunProcess(command);
  if (old_display.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", old_display.c_str(), 1);
  }
  return r.out;
}

void DosboxSession::Hold(const std::string& key, std::chrono::milliseconds held) {
  Xdotool({"keydown", "--window", window_, key});
  std::this_thread::sleep_for(held);
  Xdotool({"keyup", "--window", window_, key});
}

// Ctrl+F5 is DOSBox's screenshot key. The method waits up to 5 s for the captures folder to gain a
// file, then reads the path that sorts last, retrying for about a second while it may still be
// written, and returns an empty image otherwise.
blpack::RgbaImage DosboxSession::Capture() {
  const size_t before = CountFiles(captures_);
  Xdotool({"key", "--window", window_, "ctrl+F5"});
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < end) {
    if (CountFiles(captures_) > before) {
      std::vector<fs::path> shots;
      for (const auto& entry : fs::directory_iterator(captures_)) shots.push_back(entry.path());
      std::sort(shots.begin(), shots.end());
      // DOSBox may still be writing it: a PNG that does not read yet is tried again.
      for (int attempt = 0; attempt < 20; ++attempt) {
        try {
          return blpack::ReadPng(shots.back(), 2048, 2048);
        } catch (const blpack::ToolError&) {
          std::this_thread::sleep_for(50ms);
        }
      }
      return {};
    }
    std::this_thread::sleep_for(30ms);
  }
  return {};
}

// Polls every 100 ms for DONE.TXT and turns the first character of STATUS.TXT into the status, so
// "7" gives 7; an empty file or a timeout gives -1.
int DosboxSession::WaitForExitStatus(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(drive_ + "/DONE.TXT")) {
      const std::string status = DriveFile("STATUS.TXT");
      return status.empty() ? -1 : status[0] - '0';
    }
    std::this_thread::sleep_for(100ms);
  }
  return -1;
}

std::string DosboxSession::DriveFile(const std::string& dos_name) const { return ReadFile(drive_ + "/" + dos_name); }

}  // namespace testing_support
