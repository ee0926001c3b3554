// Turns a picture the adapter cannot show in colour into a one-bit image while its BODY is read: fitted
// into 200 or 256 lines, narrow pictures doubled, tall ones squeezed on CGA, one-plane pictures inverted
// when colour 0 is the bright one, colour pictures dithered by the brightness rank of each colour.
#pragma once

#include <cstdint>

#include "core/status.h"

// 256 lines of 80 bytes, one bit a pixel, a set bit lit.
inline constexpr uint16_t kMonoImageBytes = 20480;
inline constexpr uint16_t kMonoLineBytes = 80;
inline constexpr uint16_t kMonoOutputPixels = 640;
inline constexpr uint8_t kDitherLevelCount = 16;
inline constexpr uint8_t kPatternRows = 6;
inline constexpr uint8_t kPatternBytes = 3;
inline constexpr uint8_t kMaxColours = 32;
inline constexpr uint16_t kTallestPicture = 256;
// Pictures up to this tall fit a 200-line screen; up to this wide are narrow (doubled, or 40-byte rows).
inline constexpr uint16_t kShortPictureLines = 200;
inline constexpr uint16_t kNarrowPictureWidth = 320;

// 24x6 patterns, 3 bytes a row, from black (0) to white (15).
extern const uint8_t DitherLevels[kDitherLevelCount][kPatternRows][kPatternBytes];

// The dither pattern of one brightness rank and the pattern row the next line uses.
struct PatternBlock {
  uint8_t level;
  uint8_t row;
};

// 200 or 256 lines; 260 on CGA when every fourth line of a tall picture is merged into the one before.
extern uint16_t TargetLines;
extern bool DoubleWidth;
extern bool Squeeze;
extern uint8_t SqueezeCount;
extern bool Invert;
extern uint16_t LineOffset;
extern uint8_t Brightness[kMaxColours];
extern uint8_t ColourRank[kMaxColours];
extern PatternBlock PatternBlocks[kMaxColours];

// Dither level of each rank for 4, 8, 16 and 32 colours.
uint8_t LevelOf(uint16_t colour_count, uint8_t rank);

// The monochrome path of a picture BODY; the stream stands just after the BODY id. Fails with 10 (BODY
// length), 24 (no room for the image), 11 or 17 (a row), or 12 for a picture taller than the image.
Status ConvertPictureBody();

// The steps, for the tests.
void RankColours();
void ChooseInversion();
void DoubleRow();
void DitherRow();
// Writes the finished line in RowBuffer slot 0 into the image block PageImage designates.
void StoreLine();

void ResetMonoConverterState();
