// Starting the reader and quitting at once (the opening curtain, then Esc): inside this process, which is
// the virtual PC's part (the screen-speed measurement, the sheets, the menu), and as the whole bl8
// program, beside /bin/true, the floor under any process start. The whole-program figures are the
// child's CPU time and the wall time, with the ratio of the wall time to /bin/true's in the same run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "machine/keyboard_controller.h"
#include "machine/machine.h"
#include "reader/program.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

constexpr uint64_t kQuitAtFrame = 150;  // the opening curtain is over
constexpr uint8_t kEscMake = 0x01;
constexpr uint8_t kBreakBit = 0x80;

double& TrueWallSeconds() {
  static double seconds = 0;
  return seconds;
}

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string QuitScript() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "bl8-bench-start-and-quit.txt";
  std::ofstream(path) << "wait " << kQuitAtFrame << "\ntap esc\nwait 400\n";
  return path.string();
}

// Runs a program over and over; the counters say what one run costs in the child's CPU and the wall.
void RunProgramRepeatedly(benchmark::State& state, const std::vector<std::string>& arguments, double* wall_out) {
  const double cpu_before = ChildCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (testing_support::RunProcessDiscardingOutput(arguments) != 0) {
      state.SkipWithError("the program did not end with status 0");
      return;
    }
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const double runs = static_cast<double>(state.iterations());
  state.counters["child_cpu_ms"] = (ChildCpuSeconds() - cpu_before) / runs * 1e3;
  state.counters["wall_ms"] = wall.count() / runs * 1e3;
  if (wall_out) *wall_out = wall.count() / runs;
}

void BM_ProcessStartTrue(benchmark::State& state) {
  const std::optional<std::string> program = testing_support::FindProgram("true");
  if (!program) {
    state.SkipWithError("no true on PATH");
    return;
  }
  RunProgramRepeatedly(state, {*program}, &TrueWallSeconds());
}
BENCHMARK(BM_ProcessStartTrue)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartAndQuitWholeProgram(benchmark::State& state) {
  double wall = 0;
  RunProgramRepeatedly(state, {BL8_PROGRAM, "--headless", "--script", QuitScript(), BL8_SAMPLE_ISSUE}, &wall);
  if (TrueWallSeconds() > 0) state.counters["wall/true"] = wall / TrueWallSeconds();
}
BENCHMARK(BM_StartAndQuitWholeProgram)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartAndQuitInProcess(benchmark::State& state) {
  for (auto _ : state) {
    machine::MachineConfig config;
    config.program_path = BL8_SAMPLE_ISSUE;
    testing_support::VirtualPc run(config);
    machine::Machine& pc = run.pc();
    pc.SetFrameHook([&pc](uint64_t frame) {
      if (frame == kQuitAtFrame) pc.Keyboard().Send(kEscMake);
      if (frame == kQuitAtFrame + 1) pc.Keyboard().Send(kEscMake | kBreakBit);
    });
    if (run.Run([] { ProgramEntry(); }) != 0) {
      state.SkipWithError("the reader did not quit with status 0");
      return;
    }
  }
}
BENCHMARK(BM_StartAndQuitInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
