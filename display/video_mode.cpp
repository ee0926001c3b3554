#include "display/video_mode.h"

#include "archive/archive.h"
#include "display/adapter.h"
#include "display/hercules.h"
#include "platform/bios_services.h"
#include "platform/interrupt_vectors.h"
#include "platform/platform.h"

uint8_t SavedBiosMode;

void ResetVideoModeState() { SavedBiosMode = 0; }

void SaveBiosMode() {
  SavedBiosMode = platform::PeekByte(bios::kDataSegment, bios::kVideoModeByte);
}

void RestoreVideo() {
  // Only the segment is compared: a program that hooked INT 10h after us keeps its hook, and ours stays in
  // its chain.
  if (AdapterKind == kAdapterHercules &&
      vectors::Read(kVideoInterrupt).segment == platform::ProgramSegment()) {
    vectors::Restore(kVideoInterrupt, SavedInt10Vector);
  }
  bios::SetVideoMode(SavedBiosMode);
}
