#include "tools/blpack/export_pictures.h"

namespace blpack {
namespace {

constexpr uint32_t kScreenWidth = 640;
constexpr uint32_t kScreenHeight = 480;  // 4:3
// The reader shows pictures up to 200 lines on 200-line screens and taller ones on the 350-line screen.
constexpr uint32_t kShortScreenLines = 200;
constexpr uint32_t kTallScreenLines = 350;

uint8_t Widen(uint8_t six) { return static_cast<uint8_t>(six << 2 | six >> 4); }

}  // namespace

Rgb ThroughDac(Rgb colour) {
  return {Widen(colour.red >> 2), Widen(colour.green >> 2), Widen(colour.blue >> 2)};
}

ExportedPicture PictureAsShown(const IlbmPicture& picture) {
  const IndexedImage& image = picture.image;
  ExportedPicture out;
  out.width = image.width;
  out.height = image.height;
  const bool colour = picture.planes > 1;
  std::vector<Rgb> palette = image.palette;
  if (colour) {
    for (Rgb& c : palette) c = ThroughDac(c);
  }
  out.rgb.reserve(image.pixels.size() * 3);
  for (const uint8_t index : image.pixels) {
    const Rgb c = index < palette.size() ? palette[index] : Rgb{};
    out.rgb.insert(out.rgb.end(), {c.red, c.green, c.blue});
  }
  // 32-colour pictures are shown on the 320x200 screen; all others up to 200 lines on a 200-line screen
  // of 320 or 640 pixels, taller ones on the 640x350 screen.
  const bool five_planes = picture.planes == 5;
  const uint32_t screen_lines = five_planes || image.height <= kShortScreenLines ? kShortScreenLines : kTallScreenLines;
  const uint32_t screen_width = image.width <= kScreenWidth / 2 ? kScreenWidth / 2 : kScreenWidth;
  out.display_width = image.width * (kScreenWidth / screen_width);
  out.display_height = (image.height * kScreenHeight + screen_lines / 2) / screen_lines;
  out.description = std::to_string(image.width) + " × " + std::to_string(image.height) + " pixels, " +
                    std::to_string(1u << picture.planes) + " colours" +
                    (colour ? ", as the VGA's 6-bit colour registers show them"
                            : ", as the file gives them (the reader shows them black and white)");
  // The reader's 320x200 screen for 32 colours holds no more; the export keeps the whole picture.
  if (five_planes && (image.width != kScreenWidth / 2 || image.height != kShortScreenLines)) {
    out.description += "; on VGA the reader shows its first 320 × 200 pixels";
  }
  return out;
}

}  // namespace blpack
