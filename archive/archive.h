// The archive appended to the program's own file: its directory, kept in the arena, and the lookup of
// entries by name, with alternatives chosen by the display adapter.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"
#include "platform/platform.h"

inline constexpr uint16_t kSearchNameSize = 28;

// DOS handle of the program's own file.
extern uint16_t ArchiveFile;
// Paragraph of the directory block: the stored records followed by 4 zero bytes.
extern uint16_t ArchiveDirectory;
extern uint16_t ArchiveDirectoryLength;
extern char SearchName[kSearchNameSize];

void ResetArchiveState();

// Opens the program's own file and reads the directory into the arena: -32 or -4 on failure.
Status OpenArchive();
// Positions the stream at the named entry and gives its size, or fails with 1. The name ends at a NUL,
// "/", LF, FF or 0x1A; a leading ":" starts an alternatives list (Hercules/CGA/EGA/VGA).
Status FindEntry(const char* name, uint16_t& size);
// The same for a name in far memory, such as a link in the menu text.
Status FindEntryAt(platform::FarPtr name, uint16_t& size);
