// Lookup in a large directory and the throughput of the descrambling byte stream.
#include <benchmark/benchmark.h>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::ImageEntry;

// Entries are named ARTICLE-0.TXT to ARTICLE-999.TXT, each holding one byte, so the directory is
// large while the entries stay small.
std::string ThousandEntryIssue() {
  std::vector<ImageEntry> entries;
  for (int i = 0; i < 1000; ++i) entries.push_back({"ARTICLE-" + std::to_string(i) + ".TXT", "x"});
  return testing_support::WriteTempFile("bench-1000.exe", testing_support::BuildArchiveImage(entries));
}

// The arena must be set up first, because OpenArchive allocates the directory block from it.
void OpenIssue(testing_support::VirtualPc& vpc, benchmark::State& state) {
  vpc.Run([&] {
    if (SetUpArena().failed || OpenArchive().failed) state.SkipWithError("the issue did not open");
  });
}

void BM_FindEntryLastOfThousand(benchmark::State& state) {
  machine::MachineConfig config;
  config.program_path = ThousandEntryIssue();
  testing_support::VirtualPc vpc(config);
  OpenIssue(vpc, state);
  uint16_t size = 0;
  for (auto _ : state) {
    // The lower-case name matches because CopySearchName upper-cases it. Records are walked in
    // stored order, so the last entry is reached only after passing every earlier record.
    benchmark::DoNotOptimize(FindEntry("article-999.txt", size));
  }
}
BENCHMARK(BM_FindEntryLastOfThousand);

void BM_FindEntryMissing(benchmark::State& state) {
  machine::MachineConfig config;
  config.program_path = ThousandEntryIssue();
  testing_support::VirtualPc vpc(config);
  OpenIssue(vpc, state);
  uint16_t size = 0;
  for (auto _ : state) {
    // The search walks all 1000 records and fails on the zero length word of the terminator.
    benchmark::DoNotOptimize(FindEntry("NOT-THERE.TXT", size));
  }
}
BENCHMARK(BM_FindEntryMissing);

void BM_ReadByteThroughput(benchmark::State& state) {
  // 65535 bytes is kMaxEntrySize, the largest size the u16 size field holds, and takes 128 refills
  // of the 512-byte buffer.
  const std::string payload(65535, 'a');
  machine::MachineConfig config;
  config.program_path = testing_support::WriteTempFile("bench-stream.exe",
                                                       testing_support::BuildArchiveImage({{"BIG.TXT", payload}}));
  testing_support::VirtualPc vpc(config);
  OpenIssue(vpc, state);
  uint16_t size = 0;
  for (auto _ : state) {
    // FindEntry seeks back to the entry and empties the buffer, so every pass reads from the
    // entry's first byte.
    if (FindEntry("BIG.TXT", size).failed) state.SkipWithError("BIG.TXT not found");
    uint8_t byte = 0;
    for (uint16_t i = 0; i < size; ++i) benchmark::DoNotOptimize(ReadByte(byte));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_ReadByteThroughput);

}  // namespace
