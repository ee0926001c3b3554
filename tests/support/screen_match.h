// Comparing a screen as DOSBox captured it with the same screen as bl8 shot it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/blpack/png_file.h"

namespace testing_support {

// DOSBox captures the 200-line modes double-scanned (400 lines); bl8 shoots the card's own lines. An
// image twice as high as `native_height` gives every other line; any other image is returned as it is.
blpack::RgbaImage NativeLines(const blpack::RgbaImage& capture, uint32_t native_height);

// How two pixels are the same: in colour, or (for a monochrome monitor, whose phosphor colour is the
// viewer's choice) in being lit or dark.
enum class PixelMatch { kColour, kLit };

// A patch of differing pixels, inclusive bounds.
struct Patch {
  uint32_t left, top, right, bottom;
};

// The differing pixels of two images of one size, gathered into patches: a pixel joins the first patch
// whose pointer-sized neighbourhood it falls into.
std::vector<Patch> DifferingPatches(const blpack::RgbaImage& seen, const blpack::RgbaImage& expected,
                                    PixelMatch match, size_t* differing_pixels = nullptr);

// Empty when the two images are the same apart from the pointer, which may stand in a different place in
// each: the differing pixels must then fall into at most two pointer-sized patches. Otherwise a short
// description of the difference, for the failure message.
std::string DifferenceBesidesPointer(const blpack::RgbaImage& seen, const blpack::RgbaImage& expected,
                                     PixelMatch match = PixelMatch::kColour);

}  // namespace testing_support
