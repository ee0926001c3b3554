// The trailer, the directory and name lookup of an issue file made of arbitrary bytes. The first input
// byte picks the adapter kind for alternatives; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive.h"
#include "display/adapter.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "fuzz/fuzz_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzing::WriteIssue(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  testing_support::VirtualPc& vpc = fuzzing::FreshPc();
  static const uint8_t kKinds[] = {0, 6, 7, 16, 19};
  vpc.Run([&] {
    AdapterKind = kKinds[data[0] % sizeof kKinds];
    if (SetUpArena().failed || OpenArchive().failed) return;
    static const char* const kNames[] = {"BL-MENU.TXT", "bl-font.lbm", ":H.LBM/C.LBM/E.LBM/V.LBM", ":A/B", "",
                                         "A-NAME-LONGER-THAN-TWENTY-SEVEN-CHARS"};
    for (const char* name : kNames) {
      uint16_t entry_size = 0;
      if (FindEntry(name, entry_size).failed) continue;
      uint8_t byte = 0;
      for (int i = 0; i < 600 && ReadByte(byte).ok(); ++i) {
      }
    }
    // Names taken from the directory itself, as menu links are taken from the menu text.
    for (uint16_t at = 0; at + 2 < ArchiveDirectoryLength; at = static_cast<uint16_t>(at + 7)) {
      uint16_t entry_size = 0;
      (void)FindEntryAt(platform::FarPtr{ArchiveDirectory, static_cast<uint16_t>(at + 2)}, entry_size);
    }
  });
  return 0;
}
