// Charts in pure colours: every colour is one of a fixed set, so the converter keeps them exactly.
#include <cmath>

#include "tools/sample_pictures/pictures.h"
#include "tools/sample_pictures/shading.h"

namespace sample_pictures {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// The classic bar order: falling brightness from white to black.
constexpr Rgb kBars[] = {kWhite, kYellow, kCyan, kGreen, kMagenta, kRed, kBlue, kBlack};

Rgb Grey(int level) {
  const auto g = static_cast<uint8_t>(level);
  return Rgb{g, g, g};
}

}  // namespace

void DrawColourWheel(Canvas& canvas) {
  const double a = canvas.aspect();
  constexpr Rgb kHues[] = {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta};
  const double radius = 0.36, hub = 0.08;
  const double target_radius = 0.12;
  canvas.Paint([&](double u, double v) {
    const double du = u - a / 2, dv = v - 0.5;
    const double r = std::sqrt(du * du + dv * dv);
    if (r < hub) return kWhite;
    if (r < radius) {
      // The sectors turn further the further out they are, into a spiral.
      const double turn = std::atan2(dv, du) / (2 * kPi) + (r - hub) * 2.2;
      return kHues[static_cast<int>(std::floor((turn - std::floor(turn)) * 6)) % 6];
    }
    if (r < radius + 0.015) return kWhite;
    // Two targets: rings in the bar colours, brightest inside on the left and outside on the right.
    for (const int side : {-1, 1}) {
      const double tu = u - a / 2 - side * 0.52, tr = std::sqrt(tu * tu + dv * dv) / target_radius;
      if (tr >= 1) continue;
      const int ring = static_cast<int>(tr * 7);
      return kBars[side < 0 ? ring : 6 - ring];
    }
    return kBlack;
  });
}

void DrawTestChart(Canvas& canvas) {
  constexpr Rgb kOrange{255, 140, 0};
  constexpr Rgb kNavy{0, 0, 128};
  const double a = canvas.aspect();
  const double margin = 0.1;
  const double bars_width = a - 2 * margin;
  const auto chart = [&](double u, double v) {
    const double t = (u - margin) / bars_width;
    if (t < 0 || t >= 1 || v < 0.07 || v >= 0.93) return Grey(109);
    if (v < 0.5) return kBars[static_cast<int>(t * 8)];
    if (v < 0.52) return kBlack;
    if (v < 0.68) return Grey(static_cast<int>(std::lround(static_cast<int>(t * 8) * 255 / 7.0)));
    if (v < 0.7) return kBlack;
    // The bottom band: line wedges of 1 to 4 pixels either side, two plain patches in the middle.
    const int x = canvas.X(u), y = canvas.Y(v);
    if (t < 0.32) {
      const int period = 1 + static_cast<int>(t / 0.08);
      return (x / period) % 2 == 0 ? kWhite : kBlack;
    }
    if (t < 0.5) return kOrange;
    if (t < 0.68) return kNavy;
    const int period = 1 + static_cast<int>((t - 0.68) / 0.08);
    return (y / period) % 2 == 0 ? kWhite : kBlack;
  };
  // A circle over the whole chart and a cross at its centre, to see the screen's proportions: black
  // over light colours, white over dark ones.
  const double cu = a / 2, radius = 0.45;
  canvas.Paint([&](double u, double v) {
    const Rgb under = chart(u, v);
    const double du = u - cu, dv = v - 0.5;
    const bool on_circle = std::abs(std::sqrt(du * du + dv * dv) - radius) < 0.008;
    const bool on_cross =
        (std::abs(dv) < 0.006 && std::abs(du) < 0.08) || (std::abs(du) < 0.006 && std::abs(dv) < 0.08);
    if (!on_circle && !on_cross) return under;
    return under.red + under.green + under.blue > 3 * 128 ? kBlack : kWhite;
  });
}

}  // namespace sample_pictures
