// Drawing a full page of text, and decoding the two sheets that start-up loads.
#include <benchmark/benchmark.h>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "picture/ilbm_loader.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "core/view_state.h"
#include "tests/support/archive_image.h"
#include "tests/support/ilbm_writer.h"
#include "tests/support/virtual_pc.h"

namespace {

// 28 lines of 39 characters, every other one a menu entry with its hidden link name.
std::string FullMenuPage() {
  std::string form;
  for (int line = 0; line < 28; ++line) {
    std::string text;
    for (int i = 0; i < 39; ++i) text.push_back(static_cast<char>('A' + (line + i) % 26));
    form += text;
    if (line % 2) form += "`ARTICLE" + std::to_string(line) + ".TXT";
    // Lines are split by newlines, and the last one ends with \x1A instead. The whole form is 1092
    // shown characters, 65 + 126 link characters and 28 terminators, which is 1311 bytes and fits
    // the 16-bit sizes below.
    form += line < 27 ? "\n" : "\x1A";
  }
  return form;
}

void BM_RenderFullPage(benchmark::State& state) {
  testing_support::VirtualPc vpc;
  vpc.Run([&] {
    // SetUpArena reads the program segment and the PSP, so it runs inside the virtual PC rather
    // than on the host.
    if (SetUpArena().failed) state.SkipWithError("no arena");
  });
  const std::string form = FullMenuPage();
  // Both blocks come from the arena just set up: PageImage gets the 32,000-byte page view and
  // MenuText gets the form.
  if (AllocateBlock(kPageImageBytes, PageImage).failed ||
      AllocateBlock(static_cast<uint16_t>(form.size()), MenuText).failed) {
    state.SkipWithError("no memory");
  }
  platform::CopyToFar(platform::FarPtr{MenuText, 0}, form.data(), static_cast<uint16_t>(form.size()));
  // The renderer draws the menu's page 0, and that page's text starts at offset 0 of the MenuText
  // block.
  ViewMode = View::Menu;
  MenuPage = 0;
  MenuPageIndex[0] = 0;
  for (auto _ : state) RenderPage();
  // One render counts as 28 × 39 = 1092 shown characters; hidden link names are not counted.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 28 * 39);
}
BENCHMARK(BM_RenderFullPage)->Unit(benchmark::kMicrosecond);

// Sheets with the mix of blank space, runs and detail that drawn icons and glyphs have.
std::vector<std::string> SheetRows(int rows, int row_bytes) {
  std::vector<std::string> out;
  // A fixed seed with a linear congruential step makes every run build the same sheets; bits 16-23
  // of each state become one byte.
  uint32_t seed = 12345;
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (int i = 0; i < row_bytes; ++i) {
      seed = seed * 1103515245 + 12345;
      // Every third group of eight bytes stays zero: bytes 0-7, 24-31 and 48-55 are blank, and the
      // bytes between them are pseudo-random.
      row.push_back(static_cast<char>((i / 8) % 3 == 0 ? 0 : (seed >> 16) & 0xFF));
    }
    out.push_back(row);
  }
  return out;
}

void LoadSheet(benchmark::State& state, Status (*load)()) {
  machine::MachineConfig config;
  // The two sheets are packed into an archive image, written to a temporary file and used as the
  // program path, so OpenArchive finds them there. Row lengths are width / 8: 640 / 8 = 80 and
  // 1536 / 8 = 192.
  config.program_path = testing_support::WriteTempFile(
      "bench-sheets.exe",
      testing_support::BuildArchiveImage({{"BL-ICON.LBM", testing_support::SheetIlbm(640, SheetRows(84, 80))},
                                          {"BL-FONT.LBM", testing_support::SheetIlbm(1536, SheetRows(10, 192))}}));
  testing_support::VirtualPc vpc(config);
  // The arena and the archive are set up once, outside the timed loop, so only the sheet load is
  // measured.
  vpc.Run([&] {
    if (SetUpArena().failed || OpenArchive().failed) state.SkipWithError("the issue did not open");
  });
  for (auto _ : state) {
    if (load().failed) state.SkipWithError("the sheet did not load");
  }
}

void BM_LoadIconSheet(benchmark::State& state) { LoadSheet(state, &LoadIcons); }
BENCHMARK(BM_LoadIconSheet)->Unit(benchmark::kMicrosecond);

void BM_LoadFontSheet(benchmark::State& state) { LoadSheet(state, &LoadFont); }
BENCHMARK(BM_LoadFontSheet)->Unit(benchmark::kMicrosecond);

}  // namespace
