// LoadIlbm on an entry of arbitrary bytes, for all three purposes. The first input byte picks the purpose
// and the adapter kind (which decides a picture's path); the rest is the entry, the last in its file, so a
// read that runs on past it soon meets the file's end. The sanitizers watch the Palette, the RowBuffer
// and the sheets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive.h"
#include "display/adapter.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "picture/ilbm_loader.h"
#include "tests/support/archive_image.h"
#include "fuzz/fuzz_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string entry(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzing::WriteIssue(testing_support::BuildArchiveImageEndingWith({{"P.LBM", entry}}));
  testing_support::VirtualPc& vpc = fuzzing::FreshPc();
  static const Purpose kPurposes[] = {Purpose::Picture, Purpose::IconSheet, Purpose::FontSheet};
  static const uint8_t kKinds[] = {0, 6, 7, 16, 19};
  vpc.Run([&] {
    LoadPurpose = kPurposes[data[0] % 3];
    AdapterKind = kKinds[(data[0] / 3) % sizeof kKinds];
    if (SetUpArena().failed || OpenArchive().failed) return;
    uint16_t entry_size = 0;
    if (FindEntry("P.LBM", entry_size).failed) return;
    (void)LoadIlbm();
    // A picture whose load ended is read again after a new lookup, as the reader does on the next click.
    if (FindEntry("P.LBM", entry_size).failed) return;
    (void)LoadIlbm();
  });
  return 0;
}
