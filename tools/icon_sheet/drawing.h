// A one-bit canvas with the few drawing operations the icons need. Pixels outside the canvas are
// ignored, so shapes can be placed without clipping arithmetic.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace icon_sheet {

// Pixel art: '#' lit, anything else left as it is; rows top to bottom.
using PixelArt = std::span<const std::string_view>;

class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // 1 lit, 0 dark

  bool Get(int x, int y) const;
  void Set(int x, int y, bool lit = true);
  void FillRect(int x, int y, int w, int h, bool lit = true);
  void HLine(int x, int y, int w, bool lit = true) { FillRect(x, y, w, 1, lit); }
  void VLine(int x, int y, int h, bool lit = true) { FillRect(x, y, 1, h, lit); }
  void Invert(int x, int y, int w, int h);
  // Pixels whose centre lies inside the ellipse of radii rx, ry around (cx, cy); centres may be halves.
  void FillEllipse(double cx, double cy, double rx, double ry, bool lit = true);
  // Draws the art with its top-left corner at (x, y), optionally mirrored left-right or upside down.
  void Art(int x, int y, PixelArt rows, bool mirrored = false, bool flipped = false);
  // Copies the w x h block at (sx, sy) of `from` to (x, y), lit pixels only.
  void Stamp(const Canvas& from, int sx, int sy, int w, int h, int x, int y, int scale_x = 1);

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// The width of the art's widest row and its number of rows.
int ArtWidth(PixelArt rows);
inline int ArtHeight(PixelArt rows) {
  return static_cast<int>(rows.size());
}

}  // namespace icon_sheet
