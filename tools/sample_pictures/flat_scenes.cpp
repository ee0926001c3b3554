// Scenes in a few flat colours, each used exactly as given, with long runs of one colour along the lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/sample_pictures/pictures.h"
#include "tools/sample_pictures/shading.h"

namespace sample_pictures {
namespace {

// A reflection: the rows above `water_line` mirrored into the rows below it, each colour as `reflect`
// turns it, shifted sideways by a ripple.
template <typename Turn>
void Reflect(Canvas& canvas, int water_line, Turn reflect) {
  for (int y = water_line; y < canvas.height(); ++y) {
    const int source_y = std::max(0, 2 * water_line - y - 1);
    const int shift = static_cast<int>(std::lround(2 * std::sin(y * 1.7)));
    for (int x = 0; x < canvas.width(); ++x) {
      const int source_x = std::clamp(x + shift, 0, canvas.width() - 1);
      canvas.Set(x, y, reflect(canvas.Get(source_x, source_y), x, y));
    }
  }
}

}  // namespace

void DrawSkyline(Canvas& canvas) {
  constexpr Rgb kNight{18, 22, 70};
  constexpr Rgb kBuilding{0, 0, 0};
  constexpr Rgb kLamp{250, 200, 70};
  constexpr Rgb kMoon{236, 236, 214};
  const double a = canvas.aspect();
  const double water = 0.8;

  // Buildings: widths and heights from the hash, windows on a grid of pixels.
  struct Building {
    double left, right, top;
    uint32_t roof;  // 1 a mast, 2 a pointed roof, otherwise flat
  };
  std::vector<Building> buildings;
  for (int k = 0; buildings.empty() || buildings.back().right < a; ++k) {
    const double left = buildings.empty() ? -0.02 : buildings.back().right + 0.004;
    const double width = 0.05 + 0.09 * Random01(k, 1, 21);
    const double top = 0.34 + 0.3 * Random01(k, 2, 21);
    buildings.push_back({left, left + width, top, Hash(k, 3, 21) % 4});
  }
  canvas.Paint([&](double u, double v) {
    if (v >= water) return kNight;
    for (const Building& b : buildings) {
      if (u < b.left || u >= b.right) continue;
      const double middle = (b.left + b.right) / 2;
      if (b.roof == 1 && std::abs(u - middle) < 0.004 && v > b.top - 0.08) return kBuilding;
      if (b.roof == 2 && v > b.top - 0.05 * (1 - std::abs(u - middle) / ((b.right - b.left) / 2)))
        return kBuilding;
      if (v >= b.top) return kBuilding;
    }
    const double mu = u - 0.25 * a, mv = v - 0.2;
    const double shadow_u = mu - 0.035, shadow_v = mv + 0.02;
    if (mu * mu + mv * mv < 0.08 * 0.08 && shadow_u * shadow_u + shadow_v * shadow_v >= 0.075 * 0.075)
      return kMoon;
    return kNight;
  });
  // Lit windows, three pixels by three lines on a grid of five by six, about a third of them on.
  const int water_line = canvas.Y(water);
  for (const Building& b : buildings) {
    for (int y = canvas.Y(b.top) + 4; y + 3 < water_line - 2; y += 6) {
      for (int x = canvas.X(b.left) + 3; x + 3 <= canvas.X(b.right) - 2; x += 5) {
        if (Random01(x, y, 22) >= 0.35) continue;
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) canvas.Set(x + i, y + j, kLamp);
      }
    }
  }
  for (int x = 0; x < canvas.width(); ++x)
    for (int y = 0; y < canvas.Y(0.55); ++y)
      if (canvas.Get(x, y) == kNight && Random01(x, y, 23) < 0.006) canvas.Set(x, y, kMoon);
  // The river shows only the lights, as broken streaks on every other line.
  Reflect(canvas, water_line, [&](Rgb above, int x, int y) {
    const bool streak = y % 2 == 0 && Random01(x / 4, y, 24) < 0.7;
    if (above == kLamp && streak) return kLamp;
    if (above == kMoon && streak && y - water_line > 1) return kMoon;
    return kNight;
  });
}

void DrawDunes(Canvas& canvas) {
  constexpr Rgb kShadow{70, 25, 40};
  constexpr Rgb kDusk{110, 50, 130};
  constexpr Rgb kSand{235, 130, 50};
  constexpr Rgb kSun{255, 235, 160};
  const double a = canvas.aspect();

  // Each ridge of dunes is a row of crests with gentle slopes towards the sun on the left and steep
  // shadowed faces away from it.
  struct Crest {
    double peak, height, left_width, right_width;
  };
  struct Ridge {
    double base;
    std::vector<Crest> crests;
  };
  std::vector<Ridge> ridges;
  for (int k = 0; k < 4; ++k) {
    Ridge ridge{0.6 + 0.11 * k, {}};
    for (double peak = -0.2 + 0.3 * Random01(k, 0, 31); peak < a + 0.4;) {
      const int n = static_cast<int>(ridge.crests.size());
      const double height = (0.04 + 0.06 * Random01(k, n, 32)) * (1 + 0.4 * k);
      ridge.crests.push_back(
          {peak, height, 0.25 + 0.2 * Random01(k, n, 33), 0.1 + 0.06 * Random01(k, n, 34)});
      peak += 0.45 + 0.35 * Random01(k, n, 35);
    }
    ridges.push_back(ridge);
  }
  const auto crest_height = [](const Crest& c, double u) {
    const double d = (u - c.peak) / (u < c.peak ? c.left_width : c.right_width);
    return c.height * std::exp(-d * d);
  };

  const double sun_u = 0.3 * a, sun_v = 0.34, sun_radius = 0.13;
  canvas.Paint([&](double u, double v) {
    Rgb colour = kDusk;
    const double du = u - sun_u, dv = v - sun_v;
    if (du * du + dv * dv < sun_radius * sun_radius) {
      const double s = dv / sun_radius;  // bands cut across its lower half
      colour = s > 0.1 && std::fmod(s * 7, 1.0) < (s - 0.1) * 0.9 ? kDusk : kSun;
    }
    for (const Ridge& ridge : ridges) {
      const auto surface = [&](double at) {
        double sum = 0;
        for (const Crest& c : ridge.crests) sum += crest_height(c, at);
        return ridge.base - sum;
      };
      const double top = surface(u);
      if (v < top) continue;
      // A dark edge along the skyline of every ridge keeps ridges of the same sand apart.
      if (v < top + 0.012) {
        colour = kShadow;
        continue;
      }
      // The faces turned away from the sun, where the sand falls steeply to the right, lie in shadow;
      // looking back up the slope, so their edges lean like the faces themselves.
      const double at = u - (v - top) * 1.2;
      const double fall = (surface(at + 0.01) - surface(at)) / 0.01;
      colour = fall > 0.35 ? kShadow : kSand;
    }
    return colour;
  });
}

void DrawValley(Canvas& canvas) {
  const Rgb sky[] = {{24, 32, 88}, {48, 56, 128}, {96, 80, 150}, {170, 110, 150}, {240, 160, 120}};
  constexpr Rgb kSun{255, 236, 180};
  const Rgb mountains[] = {{150, 120, 170}, {100, 80, 140}, {60, 50, 100}, {34, 32, 64}};
  constexpr Rgb kSnow{240, 240, 250};
  constexpr Rgb kPine{12, 16, 24};
  constexpr Rgb kRipple{110, 110, 170};
  constexpr Rgb kDeepRipple{40, 44, 96};
  constexpr Rgb kGlow{250, 200, 150};
  constexpr Rgb kMist{130, 120, 170};
  const double a = canvas.aspect();
  const double shore = 0.68;

  const auto ridge_top = [&](int k, double u) {
    const double base[] = {0.52, 0.57, 0.63, 0.67};
    const double height[] = {0.26, 0.2, 0.13, 0.07};
    const double scale[] = {2.2, 3.0, 4.0, 6.0};
    return base[k] - height[k] * Fractal(u * scale[k] + 3.7 * k, 40u + static_cast<uint32_t>(k), 5);
  };
  // Pines along the shore: triangles in tiers, heights from the hash.
  const auto in_pine = [&](double u, double v) {
    const double spacing = 0.035;
    for (int i = static_cast<int>(std::floor(u / spacing)) - 1; i <= static_cast<int>(u / spacing) + 1; ++i) {
      if (i < 0 || (i * spacing > 0.45 * a && i * spacing < 0.85 * a)) continue;  // a clearing mid-shore
      const double centre = (i + 0.5) * spacing + 0.01 * (Random01(i, 0, 45) - 0.5);
      const double height = 0.05 + 0.05 * Random01(i, 1, 45);
      const double top = shore - height;
      if (v < top || v >= shore) continue;
      const double tier = std::fmod((v - top) / height * 3, 1.0);  // three tiers, each wider at its foot
      const double half = (0.25 + 0.75 * tier) * height * 0.22 * (0.5 + (v - top) / height);
      if (std::abs(u - centre) < half || std::abs(u - centre) < 0.002) return true;
    }
    return false;
  };
  const double sun_u = 0.62 * a, sun_v = 0.36, sun_radius = 0.1;
  canvas.Paint([&](double u, double v) {
    if (in_pine(u, v)) return kPine;
    for (int k = 3; k >= 0; --k) {
      const double top = ridge_top(k, u);
      if (v < top) continue;
      if (k == 0 && v < top + 0.02 + (0.36 - top) * 0.5 && top < 0.36) return kSnow;  // the highest peaks
      // Mist over the water hides the feet of the ranges behind the nearest one.
      if (k < 3 && v > shore - 0.04 + 0.01 * std::sin(u * 13)) return kMist;
      return mountains[k];
    }
    const double du = u - sun_u, dv = v - sun_v;
    const double sun_distance = std::sqrt(du * du + dv * dv);
    if (sun_distance < sun_radius) return kSun;
    if (sun_distance < sun_radius + 0.02) return kGlow;
    // The sky in bands, brightest at the horizon, the band edges slightly waved.
    const double t = Clamp01(v / 0.46 + 0.02 * std::sin(u * 9));
    return sky[std::min(4, static_cast<int>(t * 5))];
  });
  // The lake mirrors the scene a shade darker, with lighter ripple lines and the sun's path on it.
  const auto darker = [&](Rgb c) {
    for (int i = 1; i < 5; ++i)
      if (c == sky[i]) return sky[i - 1];
    for (int i = 0; i < 3; ++i)
      if (c == mountains[i]) return mountains[i + 1];
    if (c == kSun || c == kGlow) return sky[3];
    if (c == kMist) return mountains[1];
    if (c == kSnow) return mountains[0];
    if (c == mountains[3]) return kPine;
    return c;
  };
  const int water_line = canvas.Y(shore);
  Reflect(canvas, water_line, [&](Rgb above, int x, int y) {
    const double depth = static_cast<double>(y - water_line) / (canvas.height() - water_line);
    const double path = std::abs(canvas.U(x) - sun_u) / (0.05 + 0.1 * depth);
    if (y % 4 == 1 && path < 1 && Random01(x / 6, y, 46) < 0.8) return kSun;
    if (y % 6 == 3 && Random01(x / 24, y, 47) < 0.35) return kRipple;
    if (y % 6 == 0 && Random01(x / 16, y, 48) < 0.3) return kDeepRipple;
    return darker(above);
  });
}

}  // namespace sample_pictures
