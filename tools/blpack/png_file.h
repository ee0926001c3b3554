// PNG pictures in and out, through libpng's simplified interface: every PNG kind (palette, grey, 16-bit,
// interlaced) arrives as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blpack {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes per pixel, rows top to bottom
};

// Refuses, naming the file, anything that is not a PNG, and PNGs larger than the limits before their
// pixels are decoded. Throws ToolError.
RgbaImage ReadPng(const std::filesystem::path& path, uint32_t max_width, uint32_t max_height);

// An 8-bit grey PNG of one byte per pixel, written complete or not at all. Throws ToolError.
void WriteGreyPng(const std::filesystem::path& path, uint32_t width, uint32_t height,
                  const std::vector<uint8_t>& grey);

// The same for a truecolour PNG of three bytes (red, green, blue) per pixel.
void WriteRgbPng(const std::filesystem::path& path, uint32_t width, uint32_t height,
                 const std::vector<uint8_t>& rgb);

}  // namespace blpack
