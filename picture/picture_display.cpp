/*
 * Shows the loaded picture on one of three routes. Pictures on the monochrome path go to BIOS mode
 * 6, to EGA/VGA mode 10h or to a reprogrammed Hercules screen. Five-plane pictures go to the
 * 256-colour mode 13h. Other colour pictures go to modes 0Dh, 0Eh or 10h, one plane at a time.
 * Every route reads BitmapHeader, AdapterKind and the image block PageImage designates. Every copy
 * from that block to the screen passes through the near CopyBuffer.
 */
#include "picture/picture_display.h"

#include "archive/archive.h"
#include "display/adapter.h"
#include "display/hercules.h"
#include "picture/colour_loaders.h"
#include "picture/ilbm_loader.h"
#include "picture/mono_converter.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "core/view_state.h"
#include "ui/screen.h"

namespace {

// BIOS video modes: 6 is 640x200 two-colour, 0Dh and 0Eh are 320x200 and 640x200 with 16 colours,
// 10h is 640x350 and 13h is 320x200 with 256 colours.
constexpr uint8_t kModeMono200 = 0x06;
constexpr uint8_t kModeColour320 = 0x0D;
constexpr uint8_t kModeColour640 = 0x0E;
constexpr uint8_t kMode350Lines = 0x10;
constexpr uint8_t kModeChunky = 0x13;
constexpr uint16_t kEgaSegment = 0xA000;
constexpr uint16_t kLineBytes = 80;
// Screen line 47 of 350: a 256-line image sits in the middle.
constexpr uint16_t kTallImageScreenOffset = 47 * kLineBytes;
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kSequencerData = 0x3C5;
constexpr uint8_t kMapMaskRegister = 2;
const uint8_t kPlaneMapMasks[kColourPlanes] = {0x01, 0x02, 0x04, 0x08};

// Every far-to-far copy goes through this buffer, so no count may exceed kChunkyWidth; CopyChunky
// copies the most bytes.
uint8_t CopyBuffer[kChunkyWidth];

void CopyImageBytes(platform::FarPtr to, platform::FarPtr from, uint16_t count) {
  platform::CopyFromFar(CopyBuffer, from, count);
  platform::CopyToFar(to, CopyBuffer, count);
}

platform::FarPtr ImageLine(uint16_t line) { return platform::FarPtr{PageImage, static_cast<uint16_t>(line * kLineBytes)}; }

// In the two banks of BIOS mode 6.
void CopyToMode6() {
  for (uint16_t line = 0; line < kShortPictureLines; ++line) {
    CopyImageBytes(platform::FarPtr{kScreenSegment, ScanLineOffset(line)}, ImageLine(line), kLineBytes);
  }
}

// Three banks of 85 lines, image line 255 at the end of the first, and the last two screen lines blank.
void CopyToHercules258() {
  constexpr uint16_t kGroups = 85;
  for (uint16_t g = 0; g < kGroups; ++g) {
    const uint16_t at = static_cast<uint16_t>(g * kLineBytes);
    for (uint16_t bank = 0; bank < 3; ++bank) {
      CopyImageBytes(platform::FarPtr{kScreenSegment, static_cast<uint16_t>(bank * kScreenBankBytes + at)},
                     ImageLine(static_cast<uint16_t>(3 * g + bank)), kLineBytes);
    }
  }
  const uint16_t last = static_cast<uint16_t>(kGroups * kLineBytes);
  CopyImageBytes(platform::FarPtr{kScreenSegment, last}, ImageLine(255), kLineBytes);
  platform::FillFar(platform::FarPtr{kScreenSegment, static_cast<uint16_t>(kScreenBankBytes + last)}, 0, kLineBytes);
  platform::FillFar(platform::FarPtr{kScreenSegment, static_cast<uint16_t>(2 * kScreenBankBytes + last)}, 0, kLineBytes);
}

// All four planes take the bytes the mode set left enabled, so set bits show colour 15.
void CopyToMode10() {
  for (uint16_t line = 0; line < kTallestPicture; ++line) {
    CopyImageBytes(platform::FarPtr{kEgaSegment, static_cast<uint16_t>(kTallImageScreenOffset + line * kLineBytes)},
                   ImageLine(line), kLineBytes);
  }
}

void CopyChunky() {
  for (uint16_t y = 0; y < kChunkyLines; ++y) {
    const uint16_t at = static_cast<uint16_t>(y * kChunkyWidth);
    CopyImageBytes(platform::FarPtr{kEgaSegment, at}, platform::FarPtr{PageImage, at}, kChunkyWidth);
  }
}

void SetPictureMode(uint8_t mode) {
  bios::SetVideoMode(mode);
  WaitFrames(kPictureSettleFrames);
}

void ShowMonoImage() {
  if (AdapterKind == kAdapterHercules && BitmapHeader.height > kShortPictureLines) {
    ProgramHercules(CrtcTable258);
    CopyToHercules258();
    return;
  }
  // A five-plane picture also takes the 350-line mode on EGA or VGA, even when it is 200 lines
  // tall; every other case falls through to mode 6 and its first 200 image lines.
  const bool tall = BitmapHeader.height > kShortPictureLines || BitmapHeader.planes == kMaxPlanes;
  if (AdapterKind == kAdapterEga || AdapterKind == kAdapterVga) {
    if (tall) {
      SetPictureMode(kMode350Lines);
      CopyToMode10();
      return;
    }
  }
  SetPictureMode(kModeMono200);
  CopyToMode6();
}

void SetColourPalette() {
  if (AdapterKind == kAdapterEga) {
    for (uint8_t i = 0; i < 16; ++i) bios::SetPaletteRegister(i, EgaPaletteRegisters[i]);
    return;
  }
  bios::SetAllPaletteRegisters(IdentityPalette);
  bios::SetDacBlock(0, 16, Palette.rgb);
}

// Plane by plane through the map mask; a narrow picture on the 80-byte screen of mode 10h is centred.
void CopyPlanes(uint16_t screen_line_bytes) {
  // The left margin in bytes: a 40-byte row on an 80-byte screen starts at byte 20; a row as wide
  // as the screen starts at 0.
  const uint16_t left = static_cast<uint16_t>((screen_line_bytes - ColourRowBytes) / 2);
  // The image keeps all planes of a line together, so each line starts a new segment: four planes
  // of 80 bytes make 320 bytes, or 20 paragraphs.
  const uint16_t line_paragraphs = static_cast<uint16_t>(kColourPlanes * ColourRowBytes / 16);
  for (uint8_t k = 0; k < BitmapHeader.planes && k < kColourPlanes; ++k) {
    // The map mask sends CPU writes to plane k alone, so it must be set before that plane's rows
    // are copied.
    platform::OutPort(kSequencerIndex, kMapMaskRegister);
    platform::OutPort(kSequencerData, kPlaneMapMasks[k]);
    for (uint16_t y = 0; y < BitmapHeader.height; ++y) {
      const platform::FarPtr row{static_cast<uint16_t>(PageImage + y * line_paragraphs),
                                 static_cast<uint16_t>(k * ColourRowBytes)};
      CopyImageBytes(platform::FarPtr{kEgaSegment, static_cast<uint16_t>(y * screen_line_bytes + left)}, row,
                     ColourRowBytes);
    }
  }
}

void ShowPlanarImage() {
  uint8_t mode = ColourRowBytes == kLineBytes ? kModeColour640 : kModeColour320;
  uint16_t screen_line_bytes = ColourRowBytes;
  // Mode 10h lines are always 80 bytes, so a 320-wide tall picture is centred by CopyPlanes.
  if (BitmapHeader.height > kShortPictureLines) {
    mode = kMode350Lines;
    screen_line_bytes = kLineBytes;
  }
  // The mode set comes first, then the palette, then a second wait before the copy.
  SetPictureMode(mode);
  SetColourPalette();
  WaitFrames(kPictureSettleFrames);
  CopyPlanes(screen_line_bytes);
}

void ShowChunkyImage() {
  SetPictureMode(kModeChunky);
  // Thirty-two DAC entries, one per colour of a five-plane picture.
  bios::SetDacBlock(0, kMaxColours, Palette.rgb);
  WaitRetrace();
  CopyChunky();
}

}  // namespace

void DisplayPicture() {
  if (TakesMonochromePath()) {
    ShowMonoImage();
  } else if (BitmapHeader.planes == kMaxPlanes) {
    ShowChunkyImage();
  } else {
    ShowPlanarImage();
  }
}

void ResetPictureDisplayState() {
  for (uint8_t& b : CopyBuffer) b = 0;
}
