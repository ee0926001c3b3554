// How fast the display side runs: virtual frames per second of a program waiting at the retrace headless
// (bare, and with the per-frame trace), the cost of rendering a frame per card, and the window front end's
// CPU time while the program waits at the retrace (needs a display; tools/measure_window_cpu.sh runs it
// under Xvfb).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>

#include "archive/archive.h"
#include "display/adapter.h"
#include "frontend/sdl/window.h"
#include "frontend/trace_writer.h"
#include "machine/machine.h"
#include "platform/bios_services.h"
#include "tests/support/virtual_pc.h"

namespace {

constexpr uint16_t kFramesPerRun = 1000;

machine::MachineConfig Config(const char* adapter) {
  machine::MachineConfig config;
  config.adapter = adapter;
  return config;
}

const char* const kAdapters[] = {"vga", "ega", "cga", "hercules"};

void BM_HeadlessRetraceWait(benchmark::State& state) {
  const char* adapter = kAdapters[state.range(0)];
  testing_support::VirtualPc vpc(Config(adapter));
  vpc.Run([] { DetectAdapter(); });
  for (auto _ : state) {
    vpc.Run([] { WaitFrames(kFramesPerRun); });
  }
  state.SetLabel(adapter);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerRun,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRetraceWait)->DenseRange(0, 3);

void BM_HeadlessRetraceWaitTraced(benchmark::State& state) {
  testing_support::VirtualPc vpc(Config("vga"));
  frontend::TraceWriter trace;
  std::string error;
  if (!trace.Open("/dev/null", error)) state.SkipWithError(error.c_str());
  machine::Machine& m = vpc.pc();
  m.SetFrameHook([&](uint64_t frame) { trace.OnFrame(m, frame); });
  vpc.Run([] {
    DetectAdapter();
    bios::SetVideoMode(6);
  });
  for (auto _ : state) {
    vpc.Run([] { WaitFrames(kFramesPerRun); });
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerRun,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRetraceWaitTraced);

void BM_RenderFrame(benchmark::State& state) {
  struct Case {
    const char* adapter;
    uint8_t mode;
  } cases[] = {{"vga", 3},    {"vga", 6}, {"vga", 0x0E},  {"vga", 0x13},
               {"ega", 0x10}, {"cga", 6}, {"hercules", 7}};
  const Case& c = cases[state.range(0)];
  testing_support::VirtualPc vpc(Config(c.adapter));
  vpc.Run([&] { bios::SetVideoMode(c.mode); });
  machine::Frame frame;
  for (auto _ : state) {
    vpc.pc().Card().Render(frame);
    benchmark::DoNotOptimize(frame.rgba.data());
  }
  state.SetLabel(std::string(c.adapter) + " mode " + std::to_string(c.mode));
  state.SetItemsProcessed(state.iterations() * frame.width * frame.height);
}
BENCHMARK(BM_RenderFrame)->DenseRange(0, 6);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Ten seconds of waiting at the retrace with the window paced to the wall clock: in mode 6, the reader's
// main-loop situation, and in text mode 3 with the cursor blinking. Reports the share of one core used.
void BM_WindowRetraceWait(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (tools/measure_window_cpu.sh runs this under Xvfb)");
    return;
  }
  testing_support::VirtualPc vpc(Config("vga"));
  machine::Machine& m = vpc.pc();
  std::string error;
  std::unique_ptr<frontend::Window> window = frontend::Window::Open(frontend::WindowOptions{}, m, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  m.SetFrameHook([&](uint64_t) { window->OnFrame(m); });
  const uint8_t mode = static_cast<uint8_t>(state.range(0));
  vpc.Run([mode] {
    DetectAdapter();
    bios::SetVideoMode(mode);
  });
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu_before = ProcessCpuSeconds();
    const auto wall_before = std::chrono::steady_clock::now();
    vpc.Run([] { WaitFrames(700); });  // 10 s at 70 Hz
    cpu += ProcessCpuSeconds() - cpu_before;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
  }
  state.counters["cpu_%"] = 100.0 * cpu / wall;
  state.counters["wall_s"] = wall;
}
BENCHMARK(BM_WindowRetraceWait)->Arg(6)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
