#include "archive/archive.h"

#include "archive/archive_format.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "platform/dos_services.h"

uint16_t ArchiveFile;
uint16_t ArchiveDirectory;
uint16_t ArchiveDirectoryLength;
char SearchName[kSearchNameSize];

void ResetArchiveState() {
  ArchiveFile = 0;
  ArchiveDirectory = 0;
  ArchiveDirectoryLength = 0;
  for (char& c : SearchName) c = 0;
}

namespace {

constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kMaxEnvironmentNuls = 1024;
constexpr uint16_t kProgramPathMarker = 1;
constexpr uint16_t kDirectoryTerminatorBytes = 4;
const char kFallbackFileName[] = "BL8.EXE";

// Reads a name from near or far memory one byte at a time.
struct NameCursor {
  const char* near_bytes;
  platform::FarPtr far_bytes;

  uint8_t Next() {
    if (near_bytes) return static_cast<uint8_t>(*near_bytes++);
    const uint8_t c = platform::PeekByte(far_bytes.segment, far_bytes.offset);
    far_bytes.offset = static_cast<uint16_t>(far_bytes.offset + 1);
    return c;
  }
};

// True for the bytes that end a whole alternatives list: only "/" separates alternatives, so a list of
// fewer than four names ends the search instead of reading into whatever follows it.
bool EndsLine(uint8_t c) { return archive_format::EndsName(c) && c != '/'; }

uint8_t AlternativesToSkip() {
  switch (AdapterKind) {
    case 7: return 0;
    case 6: return 1;
    case 16: return 2;
    default: return 3;
  }
}

// Copies the name into SearchName in upper case; false when it does not fit (it cannot be in the archive).
bool CopySearchName(NameCursor& cursor, uint16_t& length_with_nul) {
  uint16_t n = 0;
  for (;;) {
    const uint8_t c = cursor.Next();
    if (archive_format::EndsName(c)) break;
    if (n == archive_format::kMaxNameLength) return false;
    SearchName[n++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  }
  SearchName[n] = 0;
  length_with_nul = static_cast<uint16_t>(n + 1);
  return true;
}

Status FindName(NameCursor cursor, uint16_t& size) {
  uint8_t first = cursor.Next();
  if (first == ':') {
    for (uint8_t skip = AlternativesToSkip(); skip > 0; --skip) {
      uint8_t c = cursor.Next();
      while (!archive_format::EndsName(c)) c = cursor.Next();
      if (EndsLine(c)) return Status::Fail(kEntryNotFound);
    }
  } else {
    // Put the first character back by starting the copy one byte earlier.
    if (cursor.near_bytes) {
      --cursor.near_bytes;
    } else {
      cursor.far_bytes.offset = static_cast<uint16_t>(cursor.far_bytes.offset - 1);
    }
  }
  uint16_t n = 0;
  if (!CopySearchName(cursor, n)) return Status::Fail(kEntryNotFound);

  // Records are walked only while they lie wholly inside the block, so a damaged directory can neither
  // send the search outside it nor around in circles.
  const uint32_t block_end = static_cast<uint32_t>(ArchiveDirectoryLength) + kDirectoryTerminatorBytes;
  uint32_t at = 0;
  for (;;) {
    if (at + 2 > block_end) return Status::Fail(kEntryNotFound);
    const uint16_t record_length = platform::PeekWord(ArchiveDirectory, static_cast<uint16_t>(at));
    if (record_length == 0) return Status::Fail(kEntryNotFound);
    const uint32_t next = at + 2 + record_length + 6;
    if (next > block_end) return Status::Fail(kEntryNotFound);
    if (record_length == n) {
      uint16_t i = 0;
      const uint16_t name_at = static_cast<uint16_t>(at + 2);
      while (i < n && platform::PeekByte(ArchiveDirectory, static_cast<uint16_t>(name_at + i)) ==
                          static_cast<uint8_t>(SearchName[i])) {
        ++i;
      }
      if (i == n) {
        const uint16_t fields = static_cast<uint16_t>(name_at + n);
        const uint32_t position =
            static_cast<uint32_t>(platform::PeekWord(ArchiveDirectory, fields)) |
            (static_cast<uint32_t>(platform::PeekWord(ArchiveDirectory, static_cast<uint16_t>(fields + 2))) << 16);
        size = platform::PeekWord(ArchiveDirectory, static_cast<uint16_t>(fields + 4));
        uint32_t reached = 0;
        // Positions above 2 GiB cannot be sought to as a signed DOS distance.
        if (position > 0x7FFFFFFFu ||
            !dos::Seek(ArchiveFile, dos::SeekOrigin::kStart, static_cast<int32_t>(position), reached)) {
          return Status::Fail(kEntryNotFound);
        }
        EntryBytesLeft = size;
        EmptyReadBuffer();
        return Status::Ok();
      }
    }
    at = next;
  }
}

// The program's own path follows the first NUL of the environment that is followed by the word 1.
bool FindProgramPath(platform::FarPtr& path) {
  const uint16_t environment = platform::PeekWord(dos::GetPsp(), kPspEnvironment);
  uint16_t nuls = 0;
  for (uint16_t offset = 0; nuls < kMaxEnvironmentNuls; ++offset) {
    if (platform::PeekByte(environment, offset) != 0) {
      if (offset == 0xFFFF) return false;
      continue;
    }
    ++nuls;
    if (platform::PeekWord(environment, static_cast<uint16_t>(offset + 1)) == kProgramPathMarker) {
      path = platform::FarPtr{environment, static_cast<uint16_t>(offset + 3)};
      return true;
    }
    if (offset == 0xFFFF) return false;
  }
  return false;
}

bool OpenOwnFile(uint16_t& handle) {
  platform::FarPtr path{};
  if (FindProgramPath(path) && dos::OpenReadOnly(path, handle)) return true;
  return dos::OpenReadOnly(platform::ShareNear(kFallbackFileName, sizeof kFallbackFileName), handle);
}

}  // namespace

Status OpenArchive() {
  uint16_t handle = 0;
  if (!OpenOwnFile(handle)) return Status::Fail(kArchiveUnreadable);
  uint32_t position = 0;
  if (!dos::Seek(handle, dos::SeekOrigin::kEnd, -static_cast<int32_t>(archive_format::kTrailerSize), position)) {
    return Status::Fail(kArchiveUnreadable);
  }
  uint8_t trailer[archive_format::kTrailerSize];
  uint16_t got = 0;
  if (!dos::ReadNear(handle, trailer, archive_format::kTrailerSize, got) || got != archive_format::kTrailerSize) {
    return Status::Fail(kArchiveUnreadable);
  }
  const uint32_t directory_position = static_cast<uint32_t>(trailer[0]) | (static_cast<uint32_t>(trailer[1]) << 8) |
                                      (static_cast<uint32_t>(trailer[2]) << 16) |
                                      (static_cast<uint32_t>(trailer[3]) << 24);
  const uint16_t directory_length = static_cast<uint16_t>(trailer[4] | (trailer[5] << 8));
  // A longer directory cannot be held in one block together with its terminator.
  if (directory_length > archive_format::kMaxDirectoryLength || directory_position > 0x7FFFFFFFu) {
    return Status::Fail(kArchiveUnreadable);
  }
  if (!dos::Seek(handle, dos::SeekOrigin::kStart, static_cast<int32_t>(directory_position), position)) {
    return Status::Fail(kArchiveUnreadable);
  }
  uint16_t block = 0;
  if (AllocateBlock(static_cast<uint16_t>(directory_length + kDirectoryTerminatorBytes), block).failed) {
    return Status::Fail(kNoMemory);
  }
  platform::FillFar(platform::FarPtr{block, directory_length}, 0, kDirectoryTerminatorBytes);
  if (directory_length > 0) {
    if (!dos::Read(handle, platform::FarPtr{block, 0}, directory_length, got) || got != directory_length) {
      return Status::Fail(kArchiveUnreadable);
    }
  }
  ArchiveFile = handle;
  ArchiveDirectory = block;
  ArchiveDirectoryLength = directory_length;
  return Status::Ok();
}

Status FindEntry(const char* name, uint16_t& size) { return FindName(NameCursor{name, {0, 0}}, size); }

Status FindEntryAt(platform::FarPtr name, uint16_t& size) { return FindName(NameCursor{nullptr, name}, size); }
