// The black and white pictures: drawn in exactly two colours, white lines and shapes on black.
#include <cmath>

#include "tools/sample_pictures/pictures.h"
#include "tools/sample_pictures/shading.h"

namespace sample_pictures {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

void Frame(Canvas& canvas, double inset) {
  const double right = canvas.aspect() - inset, bottom = 1 - inset;
  canvas.Line(inset, inset, right, inset, kWhite);
  canvas.Line(right, inset, right, bottom, kWhite);
  canvas.Line(right, bottom, inset, bottom, kWhite);
  canvas.Line(inset, bottom, inset, inset, kWhite);
}

// The multiplication table on a circle: point i joined to point i * factor, whose chords outline a
// cardioid for 2, a nephroid for 3 and so on.
void TimesTable(Canvas& canvas, double cu, double cv, double radius, int factor) {
  constexpr int kPoints = 72;
  const auto point_u = [&](int i) { return cu + radius * std::cos(2 * kPi * i / kPoints + kPi); };
  const auto point_v = [&](int i) { return cv + radius * std::sin(2 * kPi * i / kPoints + kPi); };
  for (int i = 0; i < kPoints; ++i) {
    canvas.Line(point_u(i), point_v(i), point_u(i + 1), point_v(i + 1), kWhite);
    const int j = i * factor % kPoints;
    if (j != i) canvas.Line(point_u(i), point_v(i), point_u(j), point_v(j), kWhite);
  }
}

// Straight threads between two edges of a corner, whose envelope is a parabola.
void StitchedCorner(Canvas& canvas, double cu, double cv, double du, double dv) {
  constexpr int kThreads = 16;
  for (int i = 0; i <= kThreads; ++i) {
    const double t = static_cast<double>(i) / kThreads;
    canvas.Line(cu + du * t, cv, cu, cv + dv * (1 - t), kWhite);
  }
}

}  // namespace

void DrawStringArt(Canvas& canvas) {
  canvas.Paint([](double, double) { return kBlack; });
  const double a = canvas.aspect();
  Frame(canvas, 0.02);
  Frame(canvas, 0.035);
  TimesTable(canvas, a / 6, 0.5, 0.2, 2);
  TimesTable(canvas, a / 2, 0.5, 0.2, 3);
  TimesTable(canvas, 5 * a / 6, 0.5, 0.2, 5);
  const double in = 0.05, reach = 0.22;
  StitchedCorner(canvas, in, in, reach, reach);
  StitchedCorner(canvas, a - in, in, -reach, reach);
  StitchedCorner(canvas, in, 1 - in, reach, -reach);
  StitchedCorner(canvas, a - in, 1 - in, -reach, -reach);
}

void DrawCheckerPlain(Canvas& canvas) {
  const double a = canvas.aspect();
  const double horizon = 0.42;
  const double sun_radius = 0.3;
  const double camera_height = 0.1;
  const double tile = 0.1;
  const double line_v = 1.0 / canvas.height();
  const auto depth_at = [&](double v) { return camera_height / (v - horizon); };
  // Beyond this depth a tile would be shorter than two lines: only the lines running to the horizon are
  // drawn there.
  const double far = std::sqrt(2 * tile * camera_height / line_v) / 2;
  canvas.Paint([&](double u, double v) {
    if (v < horizon) {
      const double du = u - a / 2, dv = v - horizon;
      if (du * du + dv * dv >= sun_radius * sun_radius) return kBlack;
      // The lower part of the sun is cut by gaps that widen towards the horizon.
      const double s = -dv / sun_radius;
      const double gap = Clamp01((0.7 - s) / 0.7) * 0.6;
      const double phase = s / 0.12 - std::floor(s / 0.12);
      return phase < gap ? kBlack : kWhite;
    }
    const double depth = depth_at(v);
    const double across = (u - a / 2) * depth;
    const long column = static_cast<long>(std::floor(across / tile));
    const long row = static_cast<long>(std::floor(depth / tile));
    if (depth <= far) return (column + row) % 2 == 0 ? kWhite : kBlack;
    // Only the edges of the columns seen nearer on, so the lines do not crowd into noise at the sides.
    const double within = across / tile - static_cast<double>(column);
    const long seen = static_cast<long>(far * a / 2 / tile);
    return std::abs(column) <= seen && within < depth * canvas.pixel_u() / tile ? kWhite : kBlack;
  });
  const int horizon_line = canvas.Y(horizon);
  for (int x = 0; x < canvas.width(); ++x) {
    canvas.Set(x, horizon_line, kWhite);
    // Stars, sparser towards the horizon.
    for (int y = 0; y < horizon_line - 4; ++y) {
      const double u = canvas.U(x) - a / 2, v = canvas.V(y) - horizon;
      if (u * u + v * v < (sun_radius + 0.03) * (sun_radius + 0.03)) continue;
      if (Random01(x, y, 11) < 0.004 * (1 - canvas.V(y) / horizon)) canvas.Set(x, y, kWhite);
    }
  }
}

void DrawTruchet(Canvas& canvas) {
  const double tile = 0.125;
  // Centred across, so the part tiles at both edges are equal.
  const double offset = (canvas.aspect() - tile * std::ceil(canvas.aspect() / tile)) / 2;
  canvas.Paint([&](double u, double v) {
    const double tu = (u - offset) / tile, tv = v / tile;
    const int i = static_cast<int>(std::floor(tu)), j = static_cast<int>(std::floor(tv));
    const double fu = tu - i, fv = tv - j;
    const int turned = static_cast<int>(Hash(i, j, 5) & 1);
    // Quarter discs at two opposite corners: (0,0) and (1,1), or (1,0) and (0,1) when turned.
    const double cu = turned ? 1 - fu : fu;
    const double near0 = cu * cu + fv * fv, near1 = (1 - cu) * (1 - cu) + (1 - fv) * (1 - fv);
    const bool in_disc = near0 < 0.25 || near1 < 0.25;
    // Swapping the two colours on every other tile, counting turned tiles as swapped, makes neighbouring
    // regions meet in the same colour across every tile edge.
    const bool swapped = ((i + j + turned) & 1) != 0;
    return in_disc != swapped ? kWhite : kBlack;
  });
}

}  // namespace sample_pictures
