// The PNG writers our drawing programs use: what they write reads back pixel for pixel, and pixels that do
// not match the size leave no file.
#include "tools/blpack/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/process.h"
#include "tools/blpack/errors.h"

namespace {

namespace fs = std::filesystem;

TEST(PngFile, GreyAndTruecolourPixelsReadBackExactly) {
  const fs::path root = testing_support::FreshDirectory("png-file-round-trip");
  constexpr uint32_t kWidth = 7, kHeight = 3;
  std::vector<uint8_t> grey, rgb, expected_from_grey, expected_from_rgb;
  // 7 by 3 gives 21 pixels. The largest values, 240, 220 and 103, stay below 256, so no cast
  // wraps.
  for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
    const auto g = static_cast<uint8_t>(i * 12);
    const uint8_t r = static_cast<uint8_t>(255 - i), gr = static_cast<uint8_t>(i * 11),
                  b = static_cast<uint8_t>(i * 5 + 3);
    grey.push_back(g);
    rgb.insert(rgb.end(), {r, gr, b});
    // ReadPng returns RGBA, so grey g reads back as g,g,g with alpha 255, and RGB gains alpha 255.
    expected_from_grey.insert(expected_from_grey.end(), {g, g, g, 255});
    expected_from_rgb.insert(expected_from_rgb.end(), {r, gr, b, 255});
  }
  blpack::WriteGreyPng(root / "grey.png", kWidth, kHeight, grey);
  blpack::WriteRgbPng(root / "rgb.png", kWidth, kHeight, rgb);

  const blpack::RgbaImage grey_back = blpack::ReadPng(root / "grey.png", 100, 100);
  EXPECT_EQ(grey_back.width, kWidth);
  EXPECT_EQ(grey_back.height, kHeight);
  EXPECT_EQ(grey_back.rgba, expected_from_grey);
  const blpack::RgbaImage rgb_back = blpack::ReadPng(root / "rgb.png", 100, 100);
  EXPECT_EQ(rgb_back.width, kWidth);
  EXPECT_EQ(rgb_back.height, kHeight);
  EXPECT_EQ(rgb_back.rgba, expected_from_rgb);
}

TEST(PngFile, PixelsOfTheWrongCountAreRefusedAndLeaveNoFile) {
  const fs::path root = testing_support::FreshDirectory("png-file-wrong-count");
  // A 4x4 RGB image needs 48 bytes and gets 47, while the grey one needs 16 and gets 48. Both a
  // short and a long buffer must throw ToolError.
  EXPECT_THROW(blpack::WriteRgbPng(root / "short.png", 4, 4, std::vector<uint8_t>(4 * 4 * 3 - 1)),
               blpack::ToolError);
  EXPECT_THROW(blpack::WriteGreyPng(root / "long.png", 4, 4, std::vector<uint8_t>(4 * 4 * 3)),
               blpack::ToolError);
  // The new directory must still be empty, so a refused write leaves no partial file behind.
  EXPECT_TRUE(fs::is_empty(root));
}

}  // namespace
