#include "archive/archive_stream.h"

#include "archive/archive.h"
#include "archive/archive_format.h"
#include "platform/dos_services.h"

uint8_t ReadBuffer[kReadBufferSize];
uint16_t ReadPosition;
uint16_t ReadCount;
uint16_t EntryBytesLeft;
uint32_t FormBytesLeft;
uint8_t ByteParity;
uint8_t ChunkIdBuffer[4];

void ResetArchiveStreamState() {
  for (uint8_t& b : ReadBuffer) b = 0;
  ReadPosition = 0;
  ReadCount = 0;
  EntryBytesLeft = 0;
  FormBytesLeft = 0;
  ByteParity = 0;
  for (uint8_t& b : ChunkIdBuffer) b = 0;
}

namespace {

// The next sector of the file into an empty buffer.
Status Refill() {
  uint16_t got = 0;
  if (!dos::ReadNear(ArchiveFile, ReadBuffer, kReadBufferSize, got)) return Status::Fail(kReadFailed);
  if (got == 0) return Status::Fail(kEndOfFile);
  ReadCount = got;
  ReadPosition = 0;
  return Status::Ok();
}

}  // namespace

Status ReadByte(uint8_t& byte) {
  if (ReadPosition >= ReadCount) BL8_TRY(Refill());
  byte = Descramble(ReadBuffer[ReadPosition++]);
  ByteParity = static_cast<uint8_t>(~ByteParity);
  --EntryBytesLeft;
  // It stops at 0: a chunk that runs past its FORM then ends the chunk loop at the next boundary instead
  // of sending it on into whatever follows the FORM.
  if (FormBytesLeft) --FormBytesLeft;
  return Status::Ok();
}

void TakeBuffered(uint16_t count) {
  ReadPosition = static_cast<uint16_t>(ReadPosition + count);
  if (count & 1) ByteParity = static_cast<uint8_t>(~ByteParity);
  EntryBytesLeft = static_cast<uint16_t>(EntryBytesLeft - count);
  FormBytesLeft = FormBytesLeft > count ? FormBytesLeft - count : 0;
}

Status ReadWordBE(uint16_t& word) {
  uint8_t high = 0;
  uint8_t low = 0;
  BL8_TRY(ReadByte(high));
  BL8_TRY(ReadByte(low));
  word = static_cast<uint16_t>((high << 8) | low);
  return Status::Ok();
}

// Whatever the buffer holds goes out in one piece; a refill fails before it delivers anything, so the
// bytes and counters up to a failure are those of ReadByte called count times.
Status ReadBlock(uint8_t* destination, uint16_t count) {
  while (count > 0) {
    if (ReadPosition >= ReadCount) BL8_TRY(Refill());
    const uint16_t buffered = BufferedBytes();
    const uint16_t run = count < buffered ? count : buffered;
    const uint8_t* source = BufferedStart();
    for (uint16_t i = 0; i < run; ++i) destination[i] = Descramble(source[i]);
    TakeBuffered(run);
    destination += run;
    count = static_cast<uint16_t>(count - run);
  }
  return Status::Ok();
}

Status ReadChunkId() { return ReadBlock(ChunkIdBuffer, 4); }

void ChunkIdToLength() {
  // The bytes change places one by one: a 32-bit byte swap would compile to BSWAP, which a 386 lacks.
  const uint8_t first = ChunkIdBuffer[0];
  const uint8_t second = ChunkIdBuffer[1];
  ChunkIdBuffer[0] = ChunkIdBuffer[3];
  ChunkIdBuffer[1] = ChunkIdBuffer[2];
  ChunkIdBuffer[2] = second;
  ChunkIdBuffer[3] = first;
}

uint32_t ChunkLength() {
  return static_cast<uint32_t>(ChunkIdBuffer[0]) | (static_cast<uint32_t>(ChunkIdBuffer[1]) << 8) |
         (static_cast<uint32_t>(ChunkIdBuffer[2]) << 16) | (static_cast<uint32_t>(ChunkIdBuffer[3]) << 24);
}

bool ChunkIdIs(const char* id) {
  for (int i = 0; i < 4; ++i) {
    if (ChunkIdBuffer[i] != static_cast<uint8_t>(id[i])) return false;
  }
  return true;
}

void CloseEntry() {}

void EmptyReadBuffer() {
  ReadPosition = 0;
  ReadCount = 0;
}
