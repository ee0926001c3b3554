// Escape-time fractals: the Mandelbrot set in bands of a fixed palette, a Julia set in smooth colour.
#include <algorithm>
#include <cmath>

#include "tools/sample_pictures/pictures.h"
#include "tools/sample_pictures/shading.h"

namespace sample_pictures {
namespace {

struct Escape {
  int steps;         // steps until |z| passed the bailout; max_steps when it never did
  double magnitude;  // |z| at that moment
};

Escape Iterate(double zr, double zi, double cr, double ci, double bailout, int max_steps) {
  for (int n = 0; n < max_steps; ++n) {
    const double r2 = zr * zr, i2 = zi * zi;
    if (r2 + i2 > bailout * bailout) return {n, std::sqrt(r2 + i2)};
    zi = 2 * zr * zi + ci;
    zr = r2 - i2 + cr;
  }
  return {max_steps, 0};
}

}  // namespace

void DrawMandelbrot(Canvas& canvas) {
  // Black inside, then from dark blue far out to white at the edge of the set, the bands ever narrower
  // in escape time as they close in.
  constexpr Rgb kBands[] = {{0, 0, 0},      {20, 10, 70},   {40, 40, 160},  {110, 40, 170},
                            {200, 50, 110}, {240, 110, 40}, {250, 200, 60}, {255, 255, 230}};
  constexpr int kMaxSteps = 400;
  const double a = canvas.aspect();
  const double span = 2.5, centre_r = -0.65;
  canvas.Paint([&](double u, double v) {
    const double cr = centre_r + (u - a / 2) * span, ci = (v - 0.5) * span;
    const Escape e = Iterate(0, 0, cr, ci, 2.0, kMaxSteps);
    if (e.steps == kMaxSteps) return kBands[0];
    constexpr int kBandStarts[] = {3, 5, 7, 10, 16, 30};
    int band = 1;
    for (const int start : kBandStarts) band += e.steps >= start ? 1 : 0;
    return kBands[band];
  });
}

void DrawJulia(Canvas& canvas) {
  constexpr Rgb kStops[] = {{4, 2, 20},     {20, 30, 110}, {30, 120, 200}, {235, 245, 255},
                            {255, 200, 80}, {200, 70, 30}, {60, 10, 30}};
  constexpr int kMaxSteps = 300;
  const double a = canvas.aspect();
  const double span = 1.9;
  canvas.PaintSmooth([&](double u, double v) {
    const double zr = (u - a / 2) * span, zi = (v - 0.5) * span;
    const Escape e = Iterate(zr, zi, -0.7269, 0.1889, 256.0, kMaxSteps);
    if (e.steps == kMaxSteps) return Rgb{0, 0, 0};
    // The fractional escape time makes the bands flow into each other.
    const double smooth = e.steps + 1 - std::log2(std::log2(e.magnitude));
    return Gradient(kStops, 7, std::sqrt(std::max(0.0, smooth) / 90.0));
  });
}

}  // namespace sample_pictures
