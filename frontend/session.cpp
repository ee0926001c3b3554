#include "frontend/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "reader/program.h"
#include "frontend/headless/script_player.h"
#include "frontend/input_event.h"
#include "frontend/issue_choice.h"
#include "frontend/issue_title.h"
#include "frontend/monitor.h"
#include "frontend/recorder.h"
#include "frontend/report.h"
#include "frontend/script.h"
#include "frontend/sdl/host_input.h"
#include "frontend/sdl/window.h"
#include "frontend/trace_writer.h"
#include "input/pointer_motion.h"
#include "machine/keyboard_controller.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "platform/host/host_platform.h"

namespace frontend {

namespace {

std::string RunningFile() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

// Where the program's pointer stands, for the window's pointer to follow the host's. Read between frames,
// as a person would read it off the screen; the motion that results is recorded like any other.
PcPointer ProgramPointer(machine::Machine& pc) {
  PcPointer pointer;
  pointer.follows = InertiaMode == 0;
  pointer.x = Pointer.x;
  pointer.y = Pointer.y;
  if (pc.Mouse()) {
    pointer.pending_x = pc.Mouse()->PendingX();
    pointer.pending_y = pc.Mouse()->PendingY();
  }
  return pointer;
}

// The options a headless replay of a recording needs to run the same PC.
std::string ReplayHint(const Options& options, const std::string& program_path) {
  std::string line = "bl8 --headless --adapter " + options.adapter + " --machine " + options.machine;
  if (!options.mouse) line += " --no-mouse";
  if (options.memory_kb != 640) line += " --memory " + std::to_string(options.memory_kb);
  if (options.start_ticks) line += " --start-ticks " + std::to_string(options.start_ticks);
  if (options.fail_disk.Armed()) line += " --fail-disk " + machine::DiskFaultText(options.fail_disk);
  return "recorded by bl8; replay with\n" + line + " --script " + options.record + " " + program_path;
}

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "bl8: %s\n", message.c_str());
  return kUsageErrorStatus;
}

// Whether a file named on the command line can be written, found out before the run rather than after it.
bool CanWrite(const std::string& path, std::string& error) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  if (!probe) {
    error = path + ": cannot be written";
    return false;
  }
  probe.close();
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

// The options' files and folders, all checked before anything runs. Empty when all is well.
std::string CheckOutputs(const Options& options, const std::optional<Script>& script) {
  std::string error;
  for (const std::string* path : {&options.report, &options.record, &options.trace}) {
    if (!path->empty() && !CanWrite(*path, error)) return error;
  }
  const bool shoots = script && std::any_of(script->commands.begin(), script->commands.end(), [](const ScriptCommand& c) {
                        return c.kind == ScriptCommand::Kind::kShot;
                      });
  if (shoots && options.shots.empty()) return options.script + ": its shot commands need --shots DIR";
  if (!options.shots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (!std::filesystem::is_directory(options.shots, ec)) return options.shots + ": cannot be made a folder";
  }
  return "";
}

// The PC's text screen, kept back unless asked for: shown when the program ends with an error, whose
// message is on it. Bounded, so a program that prints forever cannot fill the memory.
class ConsoleCopy {
 public:
  explicit ConsoleCopy(bool live) : live_(live) {}
  void Write(const std::string& text) {
    if (live_) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      return;
    }
    held_ += text;
    if (held_.size() > kHeldBytes) held_.erase(0, held_.size() - kHeldBytes);
  }
  void ShowHeld() {
    std::fwrite(held_.data(), 1, held_.size(), stdout);
    held_.clear();
  }

 private:
  static constexpr size_t kHeldBytes = 1 << 20;
  bool live_;
  std::string held_;
};

// A wrong issue file ends the run as the program's own fatal errors do, with status 1.
constexpr int kNoIssueStatus = 1;

}  // namespace

int RunSession(const Options& options) {
  std::optional<Script> script;
  if (!options.script.empty()) {
    auto loaded = LoadScript(options.script);
    if (auto* error = std::get_if<ScriptError>(&loaded)) return UsageFailure(error->message);
    script = std::move(std::get<Script>(loaded));
  }
  if (const std::string error = CheckOutputs(options, script); !error.empty()) return UsageFailure(error);

  machine::MachineConfig config;
  config.adapter = options.adapter;
  config.memory_kb = static_cast<uint16_t>(options.memory_kb);
  config.profile = *machine::ProfileByName(options.machine);
  const IssueChoice issue = ChooseIssue(options.issue, RunningFile(), options.check_issue);
  if (!issue.error.empty()) {
    std::fprintf(stderr, "bl8: %s\n", issue.error.c_str());
    return kNoIssueStatus;
  }
  config.program_path = issue.path;
  config.fail_disk = options.fail_disk;
  config.start_ticks = options.start_ticks;
  config.mouse = options.mouse;

  std::unique_ptr<machine::Machine> pc;
  try {
    pc = std::make_unique<machine::Machine>(config);
  } catch (const std::invalid_argument& e) {
    return UsageFailure(e.what());
  }

  TraceWriter trace;
  if (!options.trace.empty()) {
    std::string error;
    if (!trace.Open(options.trace, error)) return UsageFailure(error);
  }
  std::unique_ptr<Window> window;
  if (!options.headless) {
    WindowOptions window_options;
    window_options.scale = options.scale;
    window_options.fullscreen = options.fullscreen;
    const std::string magazine = MagazineTitle(config.program_path);
    window_options.title =
        (magazine.empty() ? std::filesystem::path(config.program_path).filename().string() : magazine) + " - bl8";
    if (options.adapter == "hercules" || options.adapter == "mda") {
      window_options.monochrome = MonitorByName(options.monitor);
    }
    window_options.shots_dir = options.shots;
    window_options.integer_scale = options.integer_scale;
    window_options.mouse = options.mouse;
    window_options.capture_on_click = options.capture;
    std::string error;
    window = Window::Open(window_options, *pc, error);
    if (!window) return UsageFailure(error + "; bl8 --headless runs without one");
  }
  std::optional<ScriptPlayer> player;
  if (script) player.emplace(*pc, std::move(*script), options.shots);
  if (player && window) player->KeepRunningAfterEnd();

  std::optional<Recorder> recorder;
  if (!options.record.empty()) recorder.emplace(ReplayHint(options, config.program_path));
  if (player && recorder) {
    player->SetObserver([&](uint64_t frame, const ScriptCommand& c) { recorder->Command(frame, c); });
  }
  HostInput host_input;
  if (window) window->SetInputSink(&host_input);

  uint64_t last_frame = 0;
  bool ended_in_hook = false;  // the run was switched off at a frame (window closed, script over)
  ConsoleCopy console(options.console);
  pc->SetConsoleSink([&](const std::string& text) { console.Write(text); });
  pc->SetFrameHook([&](uint64_t frame) {
    last_frame = frame;
    ended_in_hook = true;
    trace.OnFrame(*pc, frame);
    if (player) player->OnFrame(frame);
    // The person's input of the last frame takes effect here, just after the script's, which is where a
    // replay of the recording puts it.
    if (window) {
      for (const InputEvent& event : host_input.TakeFrame(ProgramPointer(*pc))) {
        ApplyInput(*pc, event);
        if (recorder) recorder->Event(frame, event);
      }
    }
    // Closing the window is switching the PC off: the run ends at once, with status 0.
    if (window && !window->OnFrame(*pc)) pc->Exit(0);
    ended_in_hook = false;
  });

  platform::host::Bind(pc.get());
  if (player) player->Start();
  const int status = pc->Run([] { ProgramEntry(); });
  platform::host::Bind(nullptr);
  if (status != 0 && status != kScriptEndedStatus) console.ShowHeld();
  std::fflush(stdout);

  if (player && !player->Error().empty()) std::fprintf(stderr, "bl8: %s\n", player->Error().c_str());
  if (recorder) {
    // A run switched off at a frame is replayed up to that frame; a program that ended by itself gets one
    // frame more, so that it ends the replay too, with its own status.
    recorder->Finish(ended_in_hook ? last_frame : last_frame + 1);
    std::string error;
    if (!recorder->Save(options.record, error)) std::fprintf(stderr, "bl8: %s\n", error.c_str());
  }
  if (!options.report.empty()) {
    std::string error;
    if (!WriteReport(options.report, BuildReport(*pc, status), error)) {
      std::fprintf(stderr, "bl8: %s\n", error.c_str());
    }
  }
  return status;
}

}  // namespace frontend
