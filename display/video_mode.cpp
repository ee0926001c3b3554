#include "display/video_mode.h"

#include "platform/bios_services.h"
#include "platform/platform.h"

uint8_t SavedBiosMode = 0;

void SaveBiosMode() { SavedBiosMode = platform::PeekByte(bios::kDataSegment, bios::kVideoModeByte); }

void RestoreVideo() { bios::SetVideoMode(SavedBiosMode); }
