// What the reader exists for: headless frames per second of the main loop idling in the menu with the
// pointer moving, of continuous page turning with the slide and the wipe, and loading a 60 KB article.
#include <benchmark/benchmark.h>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "reader/program.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "reader/article_loader.h"
#include "reader/menu.h"
#include "reader/page_turns.h"
#include "ui/transitions.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

constexpr uint64_t kFramesPerRun = 2000;

machine::MachineConfig SampleConfig(const char* profile) {
  machine::MachineConfig config;
  config.program_path = BL8_SAMPLE_ISSUE;
  config.profile = *machine::ProfileByName(profile);
  return config;
}

void BM_MainLoopIdleInTheMenu(benchmark::State& state) {
  uint64_t frames = 0;
  for (auto _ : state) {
    // A whole run: start-up and the opening curtain (about 80 frames), then the main loop with the
    // pointer wandering over the menu lines, which is most of it.
    testing_support::VirtualPc run(SampleConfig("fast"));
    machine::Machine& pc = run.pc();
    int step = 0;
    pc.SetFrameHook([&](uint64_t frame) {
      pc.Mouse()->Move((step / 100) % 2 ? -3 : 3, (step / 50) % 2 ? -4 : 4);
      ++step;
      if (frame >= kFramesPerRun) pc.Exit(0);
    });
    run.Run([] { ProgramEntry(); });
    frames += pc.FrameNumber();
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainLoopIdleInTheMenu)->Unit(benchmark::kMillisecond);

void BM_PageTurning(benchmark::State& state) {
  const char* profile = state.range(0) ? "xt" : "fast";
  testing_support::VirtualPc vpc(SampleConfig(profile));
  machine::Machine& m = vpc.pc();
  // Up to the first menu page on the screen, then page turns back and forth.
  vpc.Run([] {
    StartUp();
    TakeArenaMark();
  });
  uint64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = m.FrameNumber();
    vpc.Run([] {
      NextPage();
      PreviousPage();
    });
    frames += m.FrameNumber() - before;
  }
  state.SetLabel(state.range(0) ? "wipe (xt)" : "slide (fast)");
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageTurning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadArticle60K(benchmark::State& state) {
  std::string text;
  while (text.size() < 60000) text += "A line of an article, long enough to fill a column.\r\n";
  machine::MachineConfig config;
  config.program_path = testing_support::WriteTempFile(
      "bench-article.exe", testing_support::BuildArchiveImage({{"LONG.TXT", text}}));
  testing_support::VirtualPc vpc(config);
  vpc.Run([] {
    (void)SetUpArena();
    (void)OpenArchive();
    TakeArenaMark();
  });
  const platform::FarPtr name{0x9000, 0};
  vpc.Run([&] { platform::CopyToFar(name, "LONG.TXT", 9); });
  for (auto _ : state) {
    vpc.Run([&] {
      RestoreArenaMark();
      if (LoadArticle(name).failed) state.SkipWithError("LONG.TXT did not load");
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadArticle60K)->Unit(benchmark::kMicrosecond);

}  // namespace
