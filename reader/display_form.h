// The byte layout in which every text the reader shows is held in memory and drawn. Bytes 0x20 to 0xDF
// that are not one of these codes are glyph codes: code c is glyph c - 0x20 of the FontSheet.
#pragma once

#include <cstdint>

inline constexpr uint8_t Tab = 0x09;
inline constexpr uint8_t LineEnd = 0x0A;
inline constexpr uint8_t PageBreak = 0x0C;
inline constexpr uint8_t TextEnd = 0x1A;
// The rest of the line names the archive entry that the line opens.
inline constexpr uint8_t LinkMark = 0x60;
inline constexpr uint8_t RuleMark = 0x7E;

inline constexpr uint8_t kFirstGlyphCode = 0x20;
inline constexpr uint8_t kGlyphCodeEnd = 0xE0;

// Codes below 0x20 and from 0xE0 up have no picture in the font.
constexpr bool HasGlyph(uint8_t code) { return code >= kFirstGlyphCode && code < kGlyphCodeEnd; }
