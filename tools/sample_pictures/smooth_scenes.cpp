// Full-colour pictures with smooth gradients, for the converter to reduce to the planes' colours.
#include <algorithm>
#include <cmath>

#include "tools/sample_pictures/pictures.h"
#include "tools/sample_pictures/shading.h"

namespace sample_pictures {

void DrawPlasma(Canvas& canvas) {
  const double a = canvas.aspect();
  canvas.Paint([&](double u, double v) {
    const double x = u * 11, y = v * 11;
    const double du = u - a * 0.7, dv = v - 0.3;
    const double wave = std::sin(x) + std::sin(y * 1.3 + 0.5) + std::sin((x + y) * 0.7) +
                        std::sin(std::sqrt(du * du + dv * dv) * 24);
    const double t = wave / 4;  // -1 to 1
    // The hue drifts with the waves and the brightness swings with them, so dark and light parts
    // stay apart when the picture is shown in shades.
    return Hsv(0.55 + 0.6 * t, 0.8, 0.12 + 0.88 * (0.5 + 0.5 * std::cos(t * kPi * 3)));
  });
}

void DrawSunset(Canvas& canvas) {
  const double a = canvas.aspect();
  const double horizon = 0.7;
  const double sun_u = 0.56 * a, sun_v = 0.45, sun_radius = 0.06;
  const Rgb sky_stops[] = {{16, 24, 80}, {70, 60, 140}, {200, 100, 120}, {250, 170, 80}};
  const Rgb far_haze{190, 120, 130};
  const Rgb near_dark{24, 16, 40};
  const auto sky = [&](double u, double v) {
    Rgb colour = Gradient(sky_stops, 4, Smoothstep(0.0, horizon, v));
    const double du = u - sun_u, dv = v - sun_v, r = std::sqrt(du * du + dv * dv);
    if (r < sun_radius) return Rgb{255, 245, 215};
    return Mix(colour, Rgb{255, 220, 150}, 0.75 * std::exp(-(r - sun_radius) * 9));
  };
  // Three ranges of mountains, nearer ones darker and more jagged, and lower where the sun sets.
  const auto land = [&](double u, double v, Rgb& colour) {
    for (int k = 2; k >= 0; --k) {
      const double opening = k == 0 ? 1.0 : 0.3 + 0.7 * Smoothstep(0.0, 0.45, std::abs(u - sun_u));
      const double base = 0.6 + 0.05 * k, height = (0.18 + 0.04 * k) * opening;
      const double top =
          base - height * Fractal(u * (2.0 + 1.5 * k) + 11.0 * k, 60u + static_cast<uint32_t>(k), 6);
      if (v < top) continue;
      const Rgb shade = Mix(far_haze, near_dark, (k + 1) / 3.0);
      colour = Mix(shade, near_dark, Clamp01((v - top) * 2.5) * 0.5);
      return true;
    }
    return false;
  };
  canvas.PaintSmooth([&](double u, double v) {
    Rgb colour;
    if (v < horizon) return land(u, v, colour) ? colour : sky(u, v);
    // The lake: the scene mirrored and darkened, broken by ripples that widen towards the viewer.
    const double depth = (v - horizon) / (1 - horizon);
    const double ripple = 0.006 * std::sin(v * 380) * (0.3 + depth);
    const double mirrored = 2 * horizon - v;
    const Rgb above = land(u + ripple, mirrored, colour) ? colour : sky(u + ripple, mirrored);
    return Mix(above, Rgb{10, 20, 50}, 0.25 + 0.35 * depth);
  });
}

}  // namespace sample_pictures
