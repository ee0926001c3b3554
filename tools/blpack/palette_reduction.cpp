/*
 * Turns an RGBA picture into indices and a palette of at most max_colours colours. Opaque first
 * lays every pixel over black and makes it fully opaque. ExactPalette then tries to give each
 * distinct colour its own index in order of first appearance, and Quantize with libimagequant runs
 * only when that fails. The three deleters let unique_ptr free the library's objects on every
 * exit, including the ToolError thrown part way through.
 */
#include "tools/blpack/palette_reduction.h"

#include <libimagequant.h>

#include <map>
#include <memory>

#include "tools/blpack/errors.h"

namespace blpack {
namespace {

struct AttrDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageDeleter {
  void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultDeleter {
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Scales by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint8_t OverBlack(uint8_t component, uint8_t alpha) {
  return static_cast<uint8_t>((component * alpha + 127) / 255);
}

std::vector<uint8_t> Opaque(const RgbaImage& picture) {
  std::vector<uint8_t> rgba = picture.rgba;
  // The bound stops at the last whole 4-byte pixel.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const uint8_t alpha = rgba[i + 3];
    for (size_t c = 0; c < 3; ++c) rgba[i + c] = OverBlack(rgba[i + c], alpha);
    rgba[i + 3] = 255;
  }
  return rgba;
}

uint32_t Key(const uint8_t* pixel) {
  return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
}

// The exact palette, or false when the picture has more colours than allowed.
bool ExactPalette(const std::vector<uint8_t>& rgba, IndexedImage& image, unsigned max_colours) {
  std::map<uint32_t, uint8_t> index_of;
  for (size_t p = 0; p < image.pixels.size(); ++p) {
    const uint8_t* pixel = rgba.data() + p * 4;
    // A new colour is inserted with the next palette index; a repeated colour leaves the map
    // unchanged and reuses its index.
    const auto [it, added] = index_of.emplace(Key(pixel), static_cast<uint8_t>(image.palette.size()));
    if (added) {
      // Checked before the push, so the palette never grows past max_colours; the caller discards
      // the partial palette when this returns false.
      if (image.palette.size() == max_colours) return false;
      image.palette.push_back(Rgb{pixel[0], pixel[1], pixel[2]});
    }
    image.pixels[p] = it->second;
  }
  return true;
}

void Quantize(std::vector<uint8_t>& rgba, IndexedImage& image, unsigned max_colours,
              const std::string& shown) {
  const auto fail = [&](const char* step) {
    throw ToolError(shown + ": the colours could not be reduced (libimagequant: " + step + ")");
  };
  std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), static_cast<int>(max_colours)) != LIQ_OK) fail("settings");
  // libimagequant reads the pixels from rgba, which ReducePalette keeps alive until Quantize
  // returns.
  std::unique_ptr<liq_image, ImageDeleter> input(
      liq_image_create_rgba(attr.get(), rgba.data(), image.width, image.height, 0));
  if (!input) fail("picture");
  // Held raw until quantisation succeeds, then owned by result so it is destroyed on any later
  // failure.
  liq_result* raw = nullptr;
  if (liq_image_quantize(input.get(), attr.get(), &raw) != LIQ_OK) fail("quantisation");
  std::unique_ptr<liq_result, ResultDeleter> result(raw);
  if (liq_set_dithering_level(result.get(), 1.0f) != LIQ_OK) fail("dithering");
  if (liq_write_remapped_image(result.get(), input.get(), image.pixels.data(), image.pixels.size()) != LIQ_OK)
    fail("remapping");
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count; ++i)
    image.palette.push_back(Rgb{palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
}

}  // namespace

IndexedImage ReducePalette(const RgbaImage& picture, unsigned max_colours, const std::string& shown) {
  std::vector<uint8_t> rgba = Opaque(picture);
  IndexedImage image;
  image.width = static_cast<uint16_t>(picture.width);
  image.height = static_cast<uint16_t>(picture.height);
  image.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  if (ExactPalette(rgba, image, max_colours)) return image;
  // Drops the colours ExactPalette gathered before it gave up; the pixels are overwritten by the
  // remapping.
  image.palette.clear();
  Quantize(rgba, image, max_colours, shown);
  return image;
}

}  // namespace blpack
