// Texts inside the archive, delivered character by character in the font's layout: CRs of DOS texts
// dropped, 8-bit characters translated, 0 at the end of the entry.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"
#include "platform/platform.h"


// Where a text came from: LF line ends and ISO 8859-2, or CR LF and the DOS code page.
enum class TextType : uint8_t { LfText, DosText };

extern TextType TextKind;
// 0xFF when the entry begins with "WIDE".
extern uint8_t WideFlag;
// Font code for each DOS byte 0x80 to 0xFF.
extern const uint8_t CodePageTable[128];

// Opens the named entry as text and gives n: ReadTextChar then delivers at most n - 1 characters before
// its 0. Fails with 1 (not in the archive) or 27 (cannot be read as text).
Status OpenText(const char* name, uint16_t& n);
// The same for a name in far memory, such as a link in the menu text.
Status OpenTextAt(platform::FarPtr name, uint16_t& n);
// The next character as a font code, or 0 at the end of the text; fails with the stream's 5 or 6.
Status ReadTextChar(uint8_t& c);

void ResetTextStreamState();
