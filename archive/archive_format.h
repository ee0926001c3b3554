// The layout of an issue file, shared by the reader and blpack. Integers are little-endian.
//
//   entries (each stored scrambled) | directory records | trailer (6 bytes)
//   trailer:  u32 directory position, u16 directory length
//   record:   u16 n (name length with its NUL), n name bytes, u32 position, u16 size
#pragma once

#include <cstdint>

namespace archive_format {

// Every stored byte is the plain byte XOR this constant.
inline constexpr uint8_t kScrambleKey = 0xB8;

inline constexpr uint16_t kTrailerSize = 6;
inline constexpr uint16_t kRecordFixedSize = 8;  // length word, position, size
inline constexpr uint16_t kMaxNameLength = 27;   // characters, without the NUL
inline constexpr uint32_t kMaxEntrySize = 65535;
// The directory is held in one arena block together with 4 zero bytes: at most 65,520 bytes.
inline constexpr uint32_t kMaxDirectoryLength = 65516;

// Bytes that end a name when it is read: NUL, "/", LF, FF and the end-of-text byte.
constexpr bool EndsName(uint8_t c) { return c == 0x00 || c == '/' || c == 0x0A || c == 0x0C || c == 0x1A; }

}  // namespace archive_format
