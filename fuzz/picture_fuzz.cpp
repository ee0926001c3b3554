// A picture opened on each adapter: the first input byte picks the display card (Hercules, CGA, EGA or
// VGA, with the reader's adapter kind to match); the rest is the entry. A successful load is also put on
// the screen. Every arena byte the load did not allocate is filled beforehand and must come out the same,
// so a write past the image block stops the fuzzer even where the sanitizers cannot see it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "picture/ilbm_loader.h"
#include "picture/picture_display.h"
#include "tests/support/archive_image.h"
#include "fuzz/fuzz_pc.h"

namespace {
constexpr uint8_t kUntouched = 0xA5;
constexpr uint32_t kWatchedBytes = 0x20000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string entry(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzing::WriteIssue(testing_support::BuildArchiveImageEndingWith({{"P.LBM", entry}}));

  static const struct {
    const char* card;
    uint8_t kind;
  } kAdapters[] = {{"hercules", kAdapterHercules}, {"cga", kAdapterCga}, {"ega", kAdapterEga}, {"vga", kAdapterVga}};
  const auto& adapter = kAdapters[data[0] % 4];
  testing_support::VirtualPc& vpc = fuzzing::FreshPc(adapter.card);
  uint8_t* ram = vpc.pc().Ram();
  vpc.Run([&] {
    AdapterKind = adapter.kind;
    LoadPurpose = Purpose::Picture;
    if (SetUpArena().failed || OpenArchive().failed) return;
    const uint32_t arena = static_cast<uint32_t>(ArenaNext) * 16;
    std::memset(ram + arena, kUntouched, kWatchedBytes);
    uint16_t entry_size = 0;
    if (FindEntry("P.LBM", entry_size).failed) return;
    const bool shown = !LoadIlbm().failed;
    static const std::string untouched(kWatchedBytes, static_cast<char>(kUntouched));
    const uint32_t allocated = static_cast<uint32_t>(ArenaNext) * 16 - arena;
    if (allocated < kWatchedBytes &&
        std::memcmp(ram + arena + allocated, untouched.data(), kWatchedBytes - allocated) != 0) {
      abort();
    }
    if (shown) DisplayPicture();
  });
  return 0;
}
