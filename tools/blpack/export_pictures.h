// Pictures as the exported PNGs show them, and the size a browser should show them at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/blpack/ilbm_file.h"
#include "tools/blpack/ilbm_reader.h"

namespace blpack {

struct ExportedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom
  // The picture on a 4:3 screen 640 pixels wide: the pixels of the reader's 200-line and 350-line screens
  // are taller than wide.
  uint32_t display_width = 0;
  uint32_t display_height = 0;
  std::string description;  // size and colours, in English
};

// A colour of the file as the VGA's DAC shows it: 6 bits per component, widened back to 8 as the card's
// output does (the top bits repeated below).
Rgb ThroughDac(Rgb colour);

// Colour pictures (2 to 5 planes) in their colours as the VGA shows them, through its 6-bit DAC; one-plane
// pictures in their file's two colours, which no adapter changes since they are shown black and white.
ExportedPicture PictureAsShown(const IlbmPicture& picture);

}  // namespace blpack
