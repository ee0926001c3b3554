#include "frontend/session.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/program.h"
#include "frontend/headless/script_player.h"
#include "frontend/report.h"
#include "frontend/script.h"
#include "frontend/sdl/window.h"
#include "frontend/trace_writer.h"
#include "machine/machine.h"
#include "platform/host/host_platform.h"

namespace frontend {

namespace {

std::string RunningFile() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "bl8: %s\n", message.c_str());
  return kUsageErrorStatus;
}

}  // namespace

int RunSession(const Options& options) {
  std::optional<Script> script;
  if (!options.script.empty()) {
    auto loaded = LoadScript(options.script);
    if (auto* error = std::get_if<ScriptError>(&loaded)) return UsageFailure(error->message);
    script = std::move(std::get<Script>(loaded));
  }

  machine::MachineConfig config;
  config.adapter = options.adapter;
  config.memory_kb = static_cast<uint16_t>(options.memory_kb);
  config.profile = *machine::ProfileByName(options.machine);
  config.program_path = options.issue.empty() ? RunningFile() : options.issue;
  config.fail_disk_read = options.fail_disk_read;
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
    window_options.title = "bl8 - " + std::filesystem::path(config.program_path).filename().string();
    std::string error;
    window = Window::Open(window_options, *pc, error);
    if (!window) return UsageFailure(error + "; bl8 --headless runs without one");
  }
  std::optional<ScriptPlayer> player;
  if (script) player.emplace(*pc, std::move(*script), options.shots);
  if (player && window) player->KeepRunningAfterEnd();

  pc->SetConsoleSink([](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); });
  pc->SetFrameHook([&](uint64_t frame) {
    trace.OnFrame(*pc, frame);
    if (player) player->OnFrame(frame);
    // Closing the window is switching the PC off: the run ends at once, with status 0.
    if (window && !window->OnFrame(*pc)) pc->Exit(0);
  });

  platform::host::Bind(pc.get());
  if (player) player->Start();
  const int status = pc->Run([] { ProgramEntry(); });
  platform::host::Bind(nullptr);
  std::fflush(stdout);

  if (player && !player->Error().empty()) std::fprintf(stderr, "bl8: %s\n", player->Error().c_str());
  if (!options.report.empty()) {
    std::string error;
    if (!WriteReport(options.report, BuildReport(*pc, status), error)) {
      std::fprintf(stderr, "bl8: %s\n", error.c_str());
    }
  }
  return status;
}

}  // namespace frontend
