// The text stream and the menu parser on a menu file of arbitrary bytes, then every page of the menu drawn
// and every link's title built. The first input byte picks the adapter kind for alternatives; the rest
// is the entry. Checks that the menu never writes past the size the stream reported.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
#include "tests/support/virtual_pc.h"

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
  static const std::string name = "fuzz-menu-" + std::to_string(getpid()) + ".exe";
  const std::string menu(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string path = testing_support::WriteTempFile(
      name, testing_support::BuildArchiveImageEndingWith({{"BL-MENU.TXT", menu}, {"NEXT.TXT", "next\r\n"}}));

  machine::MachineConfig config;
  config.program_path = path;
  testing_support::VirtualPc vpc(config);
  static const uint8_t kKinds[] = {0, 6, 7, 16, 19};
  vpc.Run([&] {
    AdapterKind = kKinds[data[0] % sizeof kKinds];
    if (SetUpArena().failed || OpenArchive().failed) return;
    CheckTextLimit();

    const uint16_t first_free = ArenaNext;
    for (uint32_t i = 0; i < kCanaryBytes; ++i) {
      platform::PokeByte(static_cast<uint16_t>(first_free + (i >> 4)), static_cast<uint16_t>(i & 15), kCanary);
    }
    uint16_t reported = 0;
    if (OpenText("BL-MENU.TXT", reported).failed) return;
    if (LoadMenu().failed) return;
    for (uint32_t i = reported; i < reported + 64u; ++i) {
      if (platform::PeekByte(static_cast<uint16_t>(MenuText + (i >> 4)), static_cast<uint16_t>(i & 15)) != kCanary) {
        std::abort();
      }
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
