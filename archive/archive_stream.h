// The one read stream of the program: the bytes of the archive entry that FindEntry positioned it on,
// descrambled, through a 512-byte buffer, with the counters its text and IFF readers need.
#pragma once

#include <cstdint>

#include "archive/archive_format.h"
#include "core/error_codes.h"
#include "core/status.h"

inline constexpr uint16_t kReadBufferSize = 512;

extern uint8_t ReadBuffer[kReadBufferSize];
extern uint16_t ReadPosition;
extern uint16_t ReadCount;
// Bytes of the entry not yet delivered; wraps below 0 as the stream reads on into the following bytes.
extern uint16_t EntryBytesLeft;
// Bytes left in the IFF FORM being read, counted down by every delivered byte, not below 0.
extern uint32_t FormBytesLeft;
// Flips between 0x00 and 0xFF with every delivered byte: odd chunk lengths leave it set.
extern uint8_t ByteParity;
extern uint8_t ChunkIdBuffer[4];

Status ReadByte(uint8_t& byte);

// For decoders that take many small pieces: the stored bytes already in the buffer, BufferedBytes() of
// them from BufferedStart() on, each put through Descramble as ReadByte does; TakeBuffered(n) then counts
// n of them as delivered, as n calls of ReadByte would have.
inline uint16_t BufferedBytes() {
  return ReadCount > ReadPosition ? static_cast<uint16_t>(ReadCount - ReadPosition) : 0;
}
inline const uint8_t* BufferedStart() { return ReadBuffer + ReadPosition; }
inline uint8_t Descramble(uint8_t stored) { return static_cast<uint8_t>(stored ^ archive_format::kScrambleKey); }
void TakeBuffered(uint16_t count);
Status ReadWordBE(uint16_t& word);
// Bytes read before a failure stay stored.
Status ReadBlock(uint8_t* destination, uint16_t count);
Status ReadChunkId();
// Rewrites ChunkIdBuffer from a big-endian number to a native one.
void ChunkIdToLength();
// ChunkIdBuffer as the number ChunkIdToLength left there.
uint32_t ChunkLength();
// True when ChunkIdBuffer holds the four characters of id.
bool ChunkIdIs(const char* id);
void CloseEntry();
// The next byte comes from a fresh read at the file's current position.
void EmptyReadBuffer();

void ResetArchiveStreamState();
