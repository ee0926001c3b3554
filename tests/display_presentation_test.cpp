// How frames are scaled for a person: the placement in a window and the box-filter resampling that the
// window and its screenshots share.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frontend/presentation.h"

namespace {

using frontend::PlaceInside;
using frontend::Placement;

TEST(Presentation, FillsTheLargestAreaOfTheAspectOrPlacesWholeMultiples) {
  struct Case {
    bool whole_multiples;
    int area_width, area_height;
    Placement want;
  } cases[] = {
      {false, 640, 480, {0, 0, 640, 480}},
      {false, 1366, 768, {171, 0, 1024, 768}},  // a laptop's full screen, top to bottom
      {false, 1000, 600, {100, 0, 800, 600}},
      {false, 1920, 1080, {240, 0, 1440, 1080}},
      {false, 500, 500, {0, 62, 500, 375}},
      {true, 640, 480, {0, 0, 640, 480}},       // exactly once
      {true, 1280, 960, {0, 0, 1280, 960}},     // exactly twice
      {true, 1000, 700, {180, 110, 640, 480}},  // once, centred
      {true, 1920, 1080, {320, 60, 1280, 960}},
      {true, 500, 500, {0, 62, 500, 375}},  // not even once: as large as the aspect allows
      {true, 320, 100, {93, 0, 133, 100}},
  };
  for (const Case& c : cases) {
    const Placement p = PlaceInside(640, 480, c.area_width, c.area_height, c.whole_multiples);
    EXPECT_EQ(p.x, c.want.x) << c.area_width << "x" << c.area_height;
    EXPECT_EQ(p.y, c.want.y) << c.area_width << "x" << c.area_height;
    EXPECT_EQ(p.width, c.want.width) << c.area_width << "x" << c.area_height;
    EXPECT_EQ(p.height, c.want.height) << c.area_width << "x" << c.area_height;
  }
}

std::vector<uint8_t> Grey(const std::vector<int>& values) {
  std::vector<uint8_t> rgba;
  for (int v : values)
    rgba.insert(rgba.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255});
  return rgba;
}

std::vector<int> Greys(const std::vector<uint8_t>& rgba) {
  std::vector<int> out;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    EXPECT_EQ(rgba[i + 3], 255);
    EXPECT_EQ(rgba[i], rgba[i + 1]);
    out.push_back(rgba[i]);
  }
  return out;
}

TEST(Presentation, BoxFilterAveragesTheCoveredArea) {
  struct Case {
    const char* what;
    int sw, sh;
    std::vector<int> source;
    int ow, oh;
    std::vector<int> want;
  } cases[] = {
      {"twice: every pixel repeated", 2, 1, {0, 200}, 4, 1, {0, 0, 200, 200}},
      {"half: pairs averaged", 4, 1, {0, 100, 200, 255}, 2, 1, {50, 228}},
      {"5 lines to 6: the middle line is shared", 1, 5, {0, 0, 0, 0, 240}, 1, 6, {0, 0, 0, 0, 48, 240}},
      {"3 to 2 down", 1, 3, {0, 90, 180}, 1, 2, {30, 150}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(static_cast<size_t>(c.ow) * c.oh * 4);
    const std::vector<uint8_t> source = Grey(c.source);
    frontend::ScaleRgba(source.data(), c.sw, c.sh, out.data(), c.ow, c.oh);
    EXPECT_EQ(Greys(out), c.want) << c.what;
  }
}

TEST(Presentation, AFrameIsPresentedAtFourThirds) {
  machine::Frame frame;
  frame.SetSize(320, 200);
  for (size_t i = 0; i < frame.rgba.size(); ++i) frame.rgba[i] = (i % 4 == 3) ? 255 : 0;
  frame.Put(0, 199, 0xFFFFFF);
  EXPECT_EQ(frame.present_width, 320);
  EXPECT_EQ(frame.present_height, 240);
  const std::vector<uint8_t> shown = frontend::PresentedRgba(frame);
  ASSERT_EQ(shown.size(), 320u * 240 * 4);
  // The last source line covers the last 1.2 output lines: all of line 239, a fifth of line 238.
  EXPECT_EQ(shown[(239 * 320) * 4], 255);
  EXPECT_EQ(shown[(238 * 320) * 4], 51);
  EXPECT_EQ(shown[(237 * 320) * 4], 0);
}

// The window scales only the lines that changed, in the screen's byte order: the result must be what a
// whole new scale of the frame gives, with red and blue exchanged.
TEST(Presentation, ChangedLinesInEitherByteOrderMatchAWholeScale) {
  struct Case {
    int sw, sh, ow, oh;
  } cases[] = {{640, 200, 640, 480}, {640, 350, 800, 600}, {720, 350, 500, 375}, {320, 200, 1280, 960}};
  for (const Case& c : cases) {
    std::vector<uint8_t> source(static_cast<size_t>(c.sw) * c.sh * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 % 251);
    for (bool swap : {false, true}) {
      frontend::Scaler scaler;
      scaler.SetSwapRedBlue(swap);
      std::vector<uint8_t> out(static_cast<size_t>(c.ow) * c.oh * 4);
      scaler.Scale(source.data(), c.sw, c.sh, out.data(), c.ow, c.oh);
      // A band of source lines changes; the lines it reaches are scaled again.
      const int first = c.sh / 3, last = c.sh / 3 + 7;
      for (int y = first; y <= last; ++y) {
        for (int x = 0; x < c.sw * 4; ++x) source[(static_cast<size_t>(y) * c.sw) * 4 + x] ^= 0x5A;
      }
      int out_first = 0, out_last = -1;
      scaler.ScaleLines(source.data(), c.sw, c.sh, out.data(), c.ow, c.oh, first, last, out_first, out_last);
      EXPECT_LE(out_first, first * c.oh / c.sh) << c.sw << "x" << c.sh << " swap " << swap;
      EXPECT_GE(out_last, (last + 1) * c.oh / c.sh - 1) << c.sw << "x" << c.sh << " swap " << swap;
      std::vector<uint8_t> want(out.size());
      frontend::ScaleRgba(source.data(), c.sw, c.sh, want.data(), c.ow, c.oh);
      if (swap) {
        for (size_t i = 0; i < want.size(); i += 4) std::swap(want[i], want[i + 2]);
      }
      EXPECT_EQ(out, want) << c.sw << "x" << c.sh << " to " << c.ow << "x" << c.oh << " swap " << swap;
    }
  }
}

}  // namespace
