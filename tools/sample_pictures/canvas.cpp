/*
 * Maps between pixel indices and screen coordinates, where u steps by pixel_u() per pixel and v by
 * 1/height per line, so shaders and line drawing can work in screen proportions. Paint and
 * PaintSmooth call a shader at pixel centres or near them and store results through Set, which
 * drops pixels off the canvas.
 */
#include "tools/sample_pictures/canvas.h"

#include <cmath>
#include <cstdlib>

namespace sample_pictures {
namespace {

// Pictures of up to 200 lines fill a 4:3 screen of 200 lines; taller ones are shown on the 350-line
// screen, 640 pixels across, a 320-pixel picture doubled sideways. Either way a picture spans the width.
double PixelAspect(int width, int height) {
  const double screen_lines = height <= 200 ? 200.0 : 350.0;
  // For 320x200 this gives (4/320)/(3/200) = 0.0125/0.015 ≈ 0.833, so a pixel is narrower than it
  // is tall.
  return (4.0 / width) / (3.0 / screen_lines);
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixel_aspect_(PixelAspect(width, height)),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

int Canvas::X(double u) const {
  // Flooring u over the pixel width inverts U, because U(x) lies half a pixel into x.
  return static_cast<int>(std::floor(u / pixel_u()));
}

int Canvas::Y(double v) const {
  return static_cast<int>(std::floor(v * height_));
}

Rgb Canvas::Get(int x, int y) const {
  // Outside the canvas this reads as black, the default Rgb.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Canvas::Set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = colour;
}

void Canvas::Paint(const std::function<Rgb(double u, double v)>& shade) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Set(x, y, shade(U(x), V(y)));
}

void Canvas::PaintSmooth(const std::function<Rgb(double u, double v)>& shade) {
  const double du = pixel_u() / 4;
  // The four samples sit a quarter pixel from the centre each way.
  const double dv = 0.25 / height_;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int red = 0, green = 0, blue = 0;
      for (const double su : {-du, du}) {
        for (const double sv : {-dv, dv}) {
          const Rgb c = shade(U(x) + su, V(y) + sv);
          red += c.red;
          green += c.green;
          blue += c.blue;
        }
      }
      // Adding 2 before dividing rounds to nearest; four samples sum to at most 1020, so the
      // result fits a byte.
      Set(x, y,
          Rgb{static_cast<uint8_t>((red + 2) / 4), static_cast<uint8_t>((green + 2) / 4),
              static_cast<uint8_t>((blue + 2) / 4)});
    }
  }
}

void Canvas::Line(double u0, double v0, double u1, double v1, Rgb colour) {
  int x0 = X(u0), y0 = Y(v0);
  const int x1 = X(u1), y1 = Y(v1);
  // dy is kept negative, so one error term decides both steps; on a diagonal both fire, and the
  // loop stops exactly on the end pixel.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

std::vector<uint8_t> Canvas::RgbBytes() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(pixels_.size() * 3);
  for (const Rgb& p : pixels_) bytes.insert(bytes.end(), {p.red, p.green, p.blue});
  return bytes;
}

}  // namespace sample_pictures
