// The PC BIOS services the reader uses, as named calls.
#pragma once

#include <cstdint>

namespace bios {

void SetVideoMode(uint8_t mode);
// CX value of INT 10h AH=01h; 0x2000 hides the cursor.
void SetCursorShape(uint16_t shape);
// INT 10h AX=1A00h: the function byte AL as the BIOS returns it (1Ah only on VGA).
uint8_t ReadDisplayCombination();
// INT 10h AX=1000h: one attribute palette register.
void SetPaletteRegister(uint8_t index, uint8_t value);
// INT 10h AX=1002h: the 16 palette registers and the overscan register from a 17-byte table.
void SetAllPaletteRegisters(const uint8_t* table17);
// INT 10h AX=1012h: DAC registers from RGB triples of 6-bit values.
void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb_triples);
// INT 16h AH=01h.
bool KeystrokeWaiting();
// INT 16h AH=00h.
uint16_t ReadKeystroke();
// INT 1Ah AH=00h.
uint32_t ReadTickCount();

// The BIOS data area.
inline constexpr uint16_t kDataSegment = 0x0040;
inline constexpr uint16_t kVideoModeByte = 0x0049;
inline constexpr uint16_t kCrtcBasePort = 0x0063;
inline constexpr uint16_t kMailbox = 0x00F0;

}  // namespace bios
