// The text stream and the menu parser on a menu file of arbitrary bytes, then every page of the menu drawn
// and every link's title built. The first input byte picks the adapter kind for alternatives; the rest
// is the entry. Checks that the menu never writes past the size the stream reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "display/adapter.h"
#include "archive/archive_stream.h"
#include "archive/text_stream.h"
#include "core/memory_arena.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "reader/title_line.h"
#include "core/view_state.h"
#include "tests/support/archive_image.h"
#include "fuzz/fuzz_pc.h"

namespace {

constexpr uint8_t kCanary = 0xA5;
constexpr uint32_t kCanaryBytes = 0x10000 + 64;

// The stream's promise: at most n - 1 characters before the 0.
void CheckTextLimit() {
  uint16_t n = 0;
  if (OpenText("BL-MENU.TXT", n).failed) return;
  uint32_t delivered = 0;
  for (;;) {
    uint8_t c = 0;
    if (ReadTextChar(c).failed || c == 0) break;
    if (++delivered >= n) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string menu(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzing::WriteIssue(
      testing_support::BuildArchiveImageEndingWith({{"BL-MENU.TXT", menu}, {"NEXT.TXT", "next\r\n"}}));
  testing_support::VirtualPc& vpc = fuzzing::FreshPc();
  uint8_t* ram = vpc.pc().Ram();
  static const uint8_t kKinds[] = {0, 6, 7, 16, 19};
  vpc.Run([&] {
    AdapterKind = kKinds[data[0] % sizeof kKinds];
    if (SetUpArena().failed || OpenArchive().failed) return;
    CheckTextLimit();

    // Straight into the PC's memory: the canary is the test's, not the program's.
    std::memset(ram + static_cast<uint32_t>(ArenaNext) * 16, kCanary, kCanaryBytes);
    uint16_t reported = 0;
    if (OpenText("BL-MENU.TXT", reported).failed) return;
    if (LoadMenu().failed) return;
    for (uint32_t i = reported; i < reported + 64u; ++i) {
      if (ram[static_cast<uint32_t>(MenuText) * 16 + i] != kCanary) std::abort();
    }

    if (AllocateBlock(kPageImageBytes, PageImage).failed) return;
    for (uint8_t page = 0; page < kMenuPages; ++page) {
      MenuPage = page;
      ViewMode = View::Menu;
      RenderPage();
      ShowTitleLine();
      for (uint16_t link : LinkTable) {
        if (link == 0) continue;
        CurrentLink = link;
        ViewMode = View::Article;
        ShowTitleLine();
        uint16_t entry_size = 0;
        (void)FindEntryAt(platform::FarPtr{MenuText, link}, entry_size);
      }
      if (LastPageFlag) break;
    }
  });
  return 0;
}
