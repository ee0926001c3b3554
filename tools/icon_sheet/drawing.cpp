/*
 * Implements the one-bit Canvas: one byte per pixel, 1 lit and 0 dark, stored row by row. Get and
 * Set alone check bounds, and every other operation draws through them. Reads outside the canvas
 * therefore return dark, and writes outside it are dropped. Art and Stamp draw only lit pixels and
 * leave the rest of the destination as it is.
 */
#include "tools/icon_sheet/drawing.h"

#include <algorithm>

namespace icon_sheet {

bool Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // Row-major: pixel (x, y) sits at y * width + x.
  return pixels_[static_cast<size_t>(y * width_ + x)] != 0;
}

void Canvas::Set(int x, int y, bool lit) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y * width_ + x)] = lit ? 1 : 0;
}

void Canvas::FillRect(int x, int y, int w, int h, bool lit) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) Set(x + i, y + j, lit);
}

void Canvas::Invert(int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) Set(x + i, y + j, !Get(x + i, y + j));
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, bool lit) {
  // The scan box reaches one pixel beyond the radii on each side, so truncating a half-pixel
  // centre still covers the whole ellipse.
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
    for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
      // Tests each pixel's centre, scaled by the radii into a unit circle.
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Set(x, y, lit);
    }
  }
}

// Mirroring uses the widest row's width, so shorter rows stay aligned to the left edge of the
// unmirrored art.
void Canvas::Art(int x, int y, PixelArt rows, bool mirrored, bool flipped) {
  const int width = ArtWidth(rows);
  const int height = ArtHeight(rows);
  int j = 0;
  for (std::string_view row : rows) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
      if (row[static_cast<size_t>(i)] == '#')
        Set(mirrored ? x + width - 1 - i : x + i, flipped ? y + height - 1 - j : y + j);
    }
    ++j;
  }
}

// Each lit source pixel becomes scale_x lit pixels side by side; with scale 2, source column 3
// lands at x + 6 and x + 7.
void Canvas::Stamp(const Canvas& from, int sx, int sy, int w, int h, int x, int y, int scale_x) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (from.Get(sx + i, sy + j))
        for (int k = 0; k < scale_x; ++k) Set(x + i * scale_x + k, y + j);
}

// An empty art has width 0.
int ArtWidth(PixelArt rows) {
  size_t width = 0;
  for (std::string_view row : rows) width = std::max(width, row.size());
  return static_cast<int>(width);
}

}  // namespace icon_sheet
