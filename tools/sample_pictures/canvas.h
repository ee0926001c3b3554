// A truecolour canvas that knows how its pixels look on the reader's screen, so pictures can be drawn in
// screen proportions: a circle drawn with equal radii across and down stays round on the display.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace sample_pictures {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Rgb&) const = default;
};

// Screen coordinates: v runs down from 0 (top line) to 1 (bottom line), u runs across from 0 to aspect(),
// in the same unit, so distances mean the same in both directions.
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  double aspect() const { return width_ * pixel_aspect_ / height_; }
  // The width of one pixel, in u.
  double pixel_u() const { return pixel_aspect_ / height_; }

  double U(int x) const { return (x + 0.5) * pixel_u(); }
  double V(int y) const { return (y + 0.5) / height_; }
  int X(double u) const;  // the pixel whose centre is nearest
  int Y(double v) const;

  Rgb Get(int x, int y) const;
  void Set(int x, int y, Rgb colour);  // pixels outside the canvas are ignored

  // Every pixel from its centre, as it stands: a shader that uses few colours keeps exactly those.
  void Paint(const std::function<Rgb(double u, double v)>& shade);
  // Every pixel as the average of four samples, for soft edges in pictures that are quantised anyway.
  void PaintSmooth(const std::function<Rgb(double u, double v)>& shade);
  // A one-pixel line between the pixels nearest to the two points.
  void Line(double u0, double v0, double u1, double v1, Rgb colour);

  // Three bytes per pixel, rows top to bottom.
  std::vector<uint8_t> RgbBytes() const;

 private:
  int width_;
  int height_;
  double pixel_aspect_;  // a pixel's width over its height on the screen
  std::vector<Rgb> pixels_;
};

}  // namespace sample_pictures
