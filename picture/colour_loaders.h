// The two colour paths of a picture BODY on EGA and VGA: 2 to 4 planes kept as planes for the 16-colour
// modes, 5 planes turned into one byte a pixel for VGA's mode 13h; with the palette made ready for the card.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"

inline constexpr uint16_t kChunkyWidth = 320;
inline constexpr uint16_t kChunkyLines = 200;
inline constexpr uint16_t kChunkyImageBytes = 64000;
inline constexpr uint8_t kColourPlanes = 4;

// Bytes of one plane row in the planar image and on the screen: 80 for wide pictures, 40 otherwise.
extern uint16_t ColourRowBytes;
// EGA palette register values for colours 0 to 15: the top two bits of each component.
extern uint8_t EgaPaletteRegisters[16];
// VGA palette registers 0 to 15 to DAC registers 0 to 15, overscan 0.
extern const uint8_t IdentityPalette[17];

// One EGA palette register value from 8-bit red, green and blue: rgbRGB with the primaries from bit 7.
uint8_t EgaPaletteValue(uint8_t red, uint8_t green, uint8_t blue);

// 2 to 4 planes: per line the rows of planes 0 to 3, ColourRowBytes each. Fails with 24, -18, or 12 for a
// picture taller than 256 lines.
Status LoadPlanarBody();
// 5 planes on VGA: 200 lines of 320 bytes, each the colour index of a pixel. Fails with 24 or -18.
Status LoadChunkyBody();

void ResetColourLoaderState();
