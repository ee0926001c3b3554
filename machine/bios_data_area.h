// Addresses in the BIOS data area (segment 0040h) that the machine maintains.
#pragma once

#include <cstdint>

namespace machine::bda {
inline constexpr uint16_t kSegment = 0x0040;
inline constexpr uint16_t kEquipment = 0x0010;       // word
inline constexpr uint16_t kMemorySizeKb = 0x0013;    // word
inline constexpr uint16_t kKeyboardFlags = 0x0017;   // byte
inline constexpr uint16_t kKeyBufferHead = 0x001A;   // word, offset in segment 0040h
inline constexpr uint16_t kKeyBufferTail = 0x001C;   // word
inline constexpr uint16_t kKeyBuffer = 0x001E;       // 16 words
inline constexpr uint16_t kKeyBufferEnd = 0x003E;
inline constexpr uint16_t kVideoMode = 0x0049;       // byte
inline constexpr uint16_t kColumns = 0x004A;         // word
inline constexpr uint16_t kPageSize = 0x004C;        // word
inline constexpr uint16_t kCursorPosition = 0x0050;  // 8 words, column low byte, row high byte
inline constexpr uint16_t kCursorShape = 0x0060;     // word
inline constexpr uint16_t kActivePage = 0x0062;      // byte
inline constexpr uint16_t kCrtcBasePort = 0x0063;    // word
inline constexpr uint16_t kModeControl = 0x0065;     // byte
inline constexpr uint16_t kTickCount = 0x006C;       // dword
inline constexpr uint16_t kMidnightFlag = 0x0070;    // byte
inline constexpr uint16_t kRowsMinusOne = 0x0084;    // byte
inline constexpr uint16_t kCharHeight = 0x0085;      // word
inline constexpr uint16_t kMailbox = 0x00F0;         // 16 bytes of inter-application area
}  // namespace machine::bda
