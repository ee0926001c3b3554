/*
 * Implements the shared colour and noise helpers. Mix and Hsv finish through Channel, which clamps
 * and rounds each channel; Gradient is built on Mix; Random01 and Noise are built on Hash, and
 * Fractal on Noise, so every result depends only on the arguments.
 */
#include "tools/sample_pictures/shading.h"

#include <algorithm>
#include <cmath>

namespace sample_pictures {
namespace {

// Clamps before rounding, so 255.6 gives 255 and -3 gives 0 instead of wrapping.
uint8_t Channel(double value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

double Clamp01(double t) {
  return std::clamp(t, 0.0, 1.0);
}

// Gives 0 up to edge0 and 1 from edge1 on, with zero slope at both ends.
double Smoothstep(double edge0, double edge1, double t) {
  const double x = Clamp01((t - edge0) / (edge1 - edge0));
  return x * x * (3 - 2 * x);
}

// A t outside 0 to 1 extrapolates, and Channel then clamps the result.
Rgb Mix(Rgb a, Rgb b, double t) {
  return Rgb{Channel(a.red + (b.red - a.red) * t), Channel(a.green + (b.green - a.green) * t),
             Channel(a.blue + (b.blue - a.blue) * t)};
}

Rgb Hsv(double hue, double saturation, double value) {
  // The hue wraps, so 1.25 acts as 0.25; the % 6 below puts a product that rounds up to 6 back in
  // sector 0.
  const double h = (hue - std::floor(hue)) * 6;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = value * (1 - saturation);
  const double q = value * (1 - saturation * f);
  const double t = value * (1 - saturation * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0:
      r = value, g = t, b = p;
      break;
    case 1:
      r = q, g = value, b = p;
      break;
    case 2:
      r = p, g = value, b = t;
      break;
    case 3:
      r = p, g = q, b = value;
      break;
    case 4:
      r = t, g = p, b = value;
      break;
    default:
      r = value, g = p, b = q;
      break;
  }
  return Rgb{Channel(r * 255), Channel(g * 255), Channel(b * 255)};
}

// With 7 stops, t = 0.5 gives at = 3 and weight 0, so stops[3]; t = 1 gives at = 6, i capped at 5
// and weight 1, so stops[6]; count must be at least 2.
Rgb Gradient(const Rgb* stops, int count, double t) {
  const double at = Clamp01(t) * (count - 1);
  const int i = std::min(static_cast<int>(at), count - 2);
  return Mix(stops[i], stops[i + 1], at - i);
}

// The seed and both coordinates are multiplied by distinct odd constants and xored, then shift and
// multiply rounds spread every input bit across the whole result.
uint32_t Hash(int32_t a, int32_t b, uint32_t seed) {
  uint32_t h =
      seed * 0x9E3779B9u ^ static_cast<uint32_t>(a) * 0x85EBCA6Bu ^ static_cast<uint32_t>(b) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Random01(int32_t a, int32_t b, uint32_t seed) {
  // Dividing by 2^32 keeps the result from 0 up to but never reaching 1.
  return Hash(a, b, seed) / 4294967296.0;
}

double Noise(double x, uint32_t seed) {
  const double cell = std::floor(x);
  const int32_t i = static_cast<int32_t>(cell);
  const double f = x - cell;
  const double s = f * f * (3 - 2 * f);
  // Blends the random values at the two neighbouring integers with a smoothstep weight, so at an
  // integer the result is exactly that integer's value and at x = 2.5 it is the average.
  return Random01(i, 0, seed) * (1 - s) + Random01(i + 1, 0, seed) * s;
}

double Fractal(double x, uint32_t seed, int octaves) {
  double sum = 0, weight = 1, total = 0, scale = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave doubles the frequency, halves the weight and uses its own seed; dividing by the
    // summed weights keeps the result from 0 to 1.
    sum += Noise(x * scale, seed + static_cast<uint32_t>(o) * 7919u) * weight;
    total += weight;
    weight *= 0.5;
    scale *= 2.0;
  }
  return sum / total;
}

}  // namespace sample_pictures
