// Small deterministic helpers the pictures share: colour blending, hues, and noise that depends only on
// its arguments, so every build draws the same pictures.
#pragma once

#include <cstdint>

#include "tools/sample_pictures/canvas.h"

namespace sample_pictures {

inline constexpr double kPi = 3.14159265358979323846;

double Clamp01(double t);
double Smoothstep(double edge0, double edge1, double t);
// a at t = 0, b at t = 1.
Rgb Mix(Rgb a, Rgb b, double t);
// Hue, saturation and value from 0 to 1.
Rgb Hsv(double hue, double saturation, double value);
// A colour along evenly spaced stops, t from 0 to 1.
Rgb Gradient(const Rgb* stops, int count, double t);

// A well-mixed 32-bit hash of two integers and a seed, and the same as a number from 0 up to 1.
uint32_t Hash(int32_t a, int32_t b, uint32_t seed);
double Random01(int32_t a, int32_t b, uint32_t seed);
// Smooth one-dimensional value noise from 0 to 1, and a sum of octaves of it, also from 0 to 1.
double Noise(double x, uint32_t seed);
double Fractal(double x, uint32_t seed, int octaves);

}  // namespace sample_pictures
