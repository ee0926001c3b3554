/*
 * Compares two screen images pixel by pixel while allowing for the mouse pointer, which may stand
 * in a different place in each. DifferingPatches walks the pixels in raster order and gathers each
 * differing pixel into a pointer-sized rectangle. DifferenceBesidesPointer accepts the pair when
 * at most two small rectangles remain; otherwise it describes the first one. NativeLines first
 * halves a double-scanned capture so that both images have the same number of lines.
 */
#include "tests/support/screen_match.h"

#include <algorithm>
#include <vector>

namespace testing_support {
namespace {

// The pointer's 16 pixels at any bit offset within a byte, and its rows.
constexpr uint32_t kPointerPatchWidth = 24;
constexpr uint32_t kPointerPatchHeight = 16;
constexpr size_t kPointerPatches = 2;

// Any non-zero red, green or blue counts as lit; alpha is ignored.
bool Lit(const blpack::RgbaImage& image, size_t i) {
  return (image.rgba[i * 4] | image.rgba[i * 4 + 1] | image.rgba[i * 4 + 2]) != 0;
}

// Compares pixel i of both images; alpha is ignored in kColour mode too.
bool SamePixel(const blpack::RgbaImage& a, const blpack::RgbaImage& b, size_t i, PixelMatch match) {
  if (match == PixelMatch::kLit) return Lit(a, i) == Lit(b, i);
  return a.rgba[i * 4] == b.rgba[i * 4] && a.rgba[i * 4 + 1] == b.rgba[i * 4 + 1] &&
         a.rgba[i * 4 + 2] == b.rgba[i * 4 + 2];
}

}  // namespace

blpack::RgbaImage NativeLines(const blpack::RgbaImage& capture, uint32_t native_height) {
  // Only an exact doubling is halved, e.g. a 640x400 capture with native_height 200 keeps source
  // rows 0, 2, …, 398, while 640x350 comes back unchanged.
  if (capture.height != native_height * 2) return capture;
  blpack::RgbaImage native;
  native.width = capture.width;
  native.height = native_height;
  // Bytes per row, at four per RGBA pixel.
  const size_t row = static_cast<size_t>(capture.width) * 4;
  for (uint32_t y = 0; y < native_height; ++y) {
    const auto from = capture.rgba.begin() + static_cast<std::ptrdiff_t>(2 * y * row);
    native.rgba.insert(native.rgba.end(), from, from + static_cast<std::ptrdiff_t>(row));
  }
  return native;
}

std::vector<Patch> DifferingPatches(const blpack::RgbaImage& seen, const blpack::RgbaImage& expected,
                                    PixelMatch match, size_t* differing_pixels) {
  // Only seen's dimensions drive the loops; DifferenceBesidesPointer checks that the sizes match
  // before calling here.
  std::vector<Patch> patches;
  size_t differing = 0;
  for (uint32_t y = 0; y < seen.height; ++y) {
    for (uint32_t x = 0; x < seen.width; ++x) {
      if (SamePixel(seen, expected, static_cast<size_t>(y) * seen.width + x, match)) continue;
      ++differing;
      // In raster order a pixel can only extend a patch downward, so only the top edge limits the
      // vertical test, while x must be within a patch width of both edges. E.g. for a patch with
      // left 10, right 12 and top 5, pixel (30,8) joins it (54 > 12, 30 < 34, 8 < 21), but pixel
      // (34,8) starts a new patch.
      auto near = std::find_if(patches.begin(), patches.end(), [&](const Patch& p) {
        return x + kPointerPatchWidth > p.right && x < p.left + kPointerPatchWidth &&
               y < p.top + kPointerPatchHeight;
      });
      if (near == patches.end()) {
        // A new patch starts as a single pixel.
        patches.push_back({x, y, x, y});
      } else {
        near->left = std::min(near->left, x);
        near->right = std::max(near->right, x);
        near->bottom = std::max(near->bottom, y);
      }
    }
  }
  if (differing_pixels != nullptr) *differing_pixels = differing;
  return patches;
}

std::string DifferenceBesidesPointer(const blpack::RgbaImage& seen, const blpack::RgbaImage& expected,
                                     PixelMatch match) {
  if (seen.width != expected.width || seen.height != expected.height) {
    return "size " + std::to_string(seen.width) + "x" + std::to_string(seen.height) + " instead of " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  size_t differing = 0;
  const std::vector<Patch> patches = DifferingPatches(seen, expected, match, &differing);
  // Each patch must span less than 24 columns and less than 16 rows.
  const bool pointer_only =
      patches.size() <= kPointerPatches && std::all_of(patches.begin(), patches.end(), [](const Patch& p) {
        return p.right - p.left < kPointerPatchWidth && p.bottom - p.top < kPointerPatchHeight;
      });
  // Identical images give no patches and so pass as well.
  if (pointer_only) return "";
  // Reached only with at least one patch, so patches[0] exists.
  return std::to_string(differing) + " pixels differ in " + std::to_string(patches.size()) +
         " patches, the first from (" + std::to_string(patches[0].left) + "," + std::to_string(patches[0].top) +
         ") to (" + std::to_string(patches[0].right) + "," + std::to_string(patches[0].bottom) + ")";
}

}  // namespace testing_support
