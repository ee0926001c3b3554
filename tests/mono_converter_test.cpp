/*
 * These tests convert ILBM pictures into a monochrome image of kMonoImageBytes, built from lines
 * of kMonoLineBytes bytes. PictureRun loads a picture for a given adapter. The converter then
 * leaves its choices in globals: TargetLines, DoubleWidth, Squeeze and Invert. RankColours orders
 * the palette by brightness into ColourRank, and PatternBlocks and LevelOf map each rank to one of
 * the DitherLevels patterns. Some tests call RankColours, ChooseInversion and DoubleRow directly
 * on the shared Palette and RowBuffer. The last test therefore resets the loader state afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory_arena.h"
#include "display/adapter.h"
#include "picture/ilbm_loader.h"
#include "picture/mono_converter.h"
#include "tests/support/ilbm_writer.h"
#include "tests/support/picture_run.h"

namespace {

using testing_support::PictureIlbm;
using testing_support::PictureRun;
using testing_support::PictureSpec;

// Each int becomes one byte, so a palette can be written as RGB triples.
std::string Rgb(std::initializer_list<int> components) {
  std::string out;
  for (int c : components) out.push_back(static_cast<char>(c));
  return out;
}

// Colour 0 black, colour n-1 white, the others one mid grey: only the last colour is lit.
std::string BlackGreysWhite(int colours) {
  std::string cmap = Rgb({0, 0, 0});
  for (int c = 1; c < colours - 1; ++c) cmap += Rgb({128, 128, 128});
  return cmap + Rgb({255, 255, 255});
}

// Every pixel gets the same colour index. Indices are stored row by row, width × height of them.
PictureSpec Filled(uint16_t width, uint16_t height, uint8_t planes, uint8_t colour, std::string cmap) {
  return PictureSpec{width, height, planes, std::move(cmap),
                     std::vector<uint8_t>(static_cast<size_t>(width) * height, colour)};
}

struct LitLine {
  // -1 means no byte of the line is non-zero.
  int first_byte = -1;
  int lit_bytes = 0;
};

// A byte counts as lit if any of its bits is set.
std::vector<LitLine> LitLines(const std::string& image) {
  std::vector<LitLine> lines(kMonoImageBytes / kMonoLineBytes);
  for (size_t y = 0; y < lines.size(); ++y) {
    for (int i = 0; i < kMonoLineBytes; ++i) {
      if (image[y * kMonoLineBytes + i] == '\0') continue;
      if (lines[y].first_byte < 0) lines[y].first_byte = i;
      ++lines[y].lit_bytes;
    }
  }
  return lines;
}

TEST(MonoConverterTest, GeometryOfEveryPictureShape) {
  struct Case {
    uint16_t width, height;
    uint8_t planes;
    uint8_t adapter;
    uint16_t target_lines;
    bool doubled, squeezed;
    int first_line, last_line, first_byte;
  } cases[] = {
      {320, 200, 1, kAdapterCga, 200, true, false, 0, 199, 0},
      {320, 200, 1, kAdapterVga, 200, true, false, 0, 199, 0},
      {320, 200, 1, kAdapterEga, 200, false, false, 0, 199, 20},
      {320, 200, 5, kAdapterEga, 200, false, false, 0, 199, 20},
      {320, 200, 3, kAdapterHercules, 200, false, false, 0, 199, 20},
      {640, 200, 4, kAdapterCga, 200, false, false, 0, 199, 0},
      {640, 200, 1, kAdapterVga, 200, false, false, 0, 199, 0},
      {320, 256, 2, kAdapterCga, 260, true, true, 2, 193, 0},
      {320, 256, 1, kAdapterHercules, 256, true, false, 0, 255, 0},
      {320, 256, 5, kAdapterEga, 256, true, false, 0, 255, 0},
      {320, 256, 1, kAdapterVga, 256, true, false, 0, 255, 0},
      {640, 256, 1, kAdapterCga, 260, false, true, 2, 193, 0},
      {640, 150, 1, kAdapterVga, 200, false, false, 25, 174, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " planes " + std::to_string(c.planes) +
                 " adapter " + std::to_string(c.adapter));
    // The highest index is the only white colour in BlackGreysWhite's palette, so every byte the
    // picture covers should be non-zero.
    const uint8_t lit_colour = static_cast<uint8_t>((1 << c.planes) - 1);
    PictureRun run({{"P.LBM", PictureIlbm(Filled(c.width, c.height, c.planes, lit_colour, BlackGreysWhite(1 << c.planes)))}});
    ASSERT_EQ(run.Load("P.LBM", c.adapter), 0);
    EXPECT_EQ(TargetLines, c.target_lines);
    EXPECT_EQ(DoubleWidth, c.doubled);
    EXPECT_EQ(Squeeze, c.squeezed);
    const std::vector<LitLine> lines = LitLines(run.Image(kMonoImageBytes));
    // For example, a 320-pixel picture doubled covers 80 bytes; undoubled it covers 40.
    const int output_bytes = (c.doubled ? 2 * c.width : c.width) / 8;
    for (int y = 0; y < static_cast<int>(lines.size()); ++y) {
      const bool used = y >= c.first_line && y <= c.last_line;
      EXPECT_EQ(lines[y].first_byte, used ? c.first_byte : -1) << "line " << y;
      EXPECT_EQ(lines[y].lit_bytes, used ? output_bytes : 0) << "line " << y;
    }
  }
}

TEST(MonoConverterTest, RanksAndLevels) {
  // Equal brightness: the higher index takes the darker rank.
  Palette.colour_count = 4;
  const std::string equal = Rgb({16, 0, 0, 0, 16, 0, 0, 0, 0, 255, 255, 255});
  std::memcpy(Palette.rgb, equal.data(), equal.size());
  RankColours();
  // ColourRank is indexed by palette colour and gives its rank, with 0 the darkest.
  EXPECT_EQ(std::vector<int>(ColourRank, ColourRank + 4), (std::vector<int>{2, 1, 0, 3}));

  // Blue, red, grey and white by brightness (stored in another order) get levels 0, 5, 7 and 15.
  const std::string four = Rgb({255, 255, 255, 0, 0, 170, 128, 128, 128, 200, 0, 0});
  std::memcpy(Palette.rgb, four.data(), four.size());
  RankColours();
  const int white = 0, blue = 1, grey = 2, red = 3;
  // PatternBlocks is indexed by rank. With four colours the levels are 0, 5, 7 and 15, as in the
  // table below.
  EXPECT_EQ(PatternBlocks[ColourRank[blue]].level, 0);
  EXPECT_EQ(PatternBlocks[ColourRank[red]].level, 5);
  EXPECT_EQ(PatternBlocks[ColourRank[grey]].level, 7);
  EXPECT_EQ(PatternBlocks[ColourRank[white]].level, 15);

  const struct {
    uint16_t colours;
    std::vector<int> levels;
  } tables[] = {
      {4, {0, 5, 7, 15}},
      {8, {0, 2, 4, 6, 8, 10, 12, 15}},
      {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {32, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15}},
  };
  for (const auto& table : tables) {
    std::vector<int> levels;
    // With 32 colours two ranks share each level (rank r gives r / 2). With 8 colours rank r gives
    // 2r, except that the last rank gives 15.
    for (int rank = 0; rank < table.colours; ++rank) levels.push_back(LevelOf(table.colours, static_cast<uint8_t>(rank)));
    EXPECT_EQ(levels, table.levels) << table.colours << " colours";
  }
}

TEST(MonoConverterTest, DitherLevelsKeepTheirShape) {
  // Set pixels per level over the whole pattern. Level 15 lights all 144, that is 6 rows × 3 bytes
  // × 8 bits.
  const int lit_pixels[kDitherLevelCount] = {0, 8, 24, 36, 36, 48, 54, 72, 72, 90, 96, 108, 108, 120, 136, 144};
  for (int level = 0; level < kDitherLevelCount; ++level) {
    int lit = 0;
    for (int row = 0; row < kPatternRows; ++row) {
      for (int i = 0; i < kPatternBytes; ++i) {
        lit += __builtin_popcount(DitherLevels[level][row][i]);
        // Levels 0 to 6 are the bitwise complements of levels 15 to 9. Levels 7 and 8 both light
        // 72 pixels and are not compared.
        if (level <= 6) {
          EXPECT_EQ(DitherLevels[15 - level][row][i], static_cast<uint8_t>(~DitherLevels[level][row][i]))
              << "level " << level;
        }
      }
    }
    EXPECT_EQ(lit, lit_pixels[level]) << "level " << level;
  }
}

// In these cases Invert is set exactly when colour 0's component sum is at least colour 1's. Equal
// sums (255 against 255) invert; 30 against 31 does not.
TEST(MonoConverterTest, InversionOfOnePlanePictures) {
  const struct {
    std::string colours01;
    bool invert;
  } cases[] = {
      {Rgb({0, 0, 0, 255, 255, 255}), false},
      {Rgb({255, 255, 255, 0, 0, 0}), true},
      {Rgb({255, 0, 0, 0, 0, 255}), true},  // equal sums
      {Rgb({10, 10, 10, 10, 10, 11}), false},
  };
  for (const auto& c : cases) {
    std::memcpy(Palette.rgb, c.colours01.data(), 6);
    ChooseInversion();
    EXPECT_EQ(Invert, c.invert) << testing::PrintToString(c.colours01);
  }
}

// A 320-pixel picture on EGA is centred from byte 20 and not doubled. Inverted, its clear bits and the
// margin bytes its lines run on into are lit; the lines above and below stay dark.
TEST(MonoConverterTest, InvertedNarrowPictureLightsItsMargins) {
  PictureRun run({{"P.LBM", PictureIlbm(Filled(320, 10, 1, 0, Rgb({255, 255, 255, 0, 0, 0})))}});
  ASSERT_EQ(run.Load("P.LBM", kAdapterEga), 0);
  ASSERT_TRUE(Invert);
  const std::string image = run.Image(kMonoImageBytes);
  auto line = [&](int y) { return image.substr(static_cast<size_t>(y) * 80, 80); };
  const std::string dark(80, '\0'), lit(80, '\xFF');
  EXPECT_EQ(line(94), dark);
  EXPECT_EQ(line(95), std::string(20, '\0') + std::string(60, '\xFF'));
  for (int y = 96; y <= 104; ++y) EXPECT_EQ(line(y), lit) << y;
  EXPECT_EQ(line(105), std::string(20, '\xFF') + std::string(60, '\0'));
  EXPECT_EQ(line(106), dark);
}

// The last line of a narrow 256-line picture would run on past the image: it is cut there.
TEST(MonoConverterTest, TallNarrowPictureStaysInsideItsImage) {
  PictureRun run({{"P.LBM", PictureIlbm(Filled(200, 256, 1, 0, Rgb({255, 255, 255, 0, 0, 0})))}});
  const uint32_t after = static_cast<uint32_t>(run.ArenaNextParagraph()) * 16 + kMonoImageBytes;
  std::memset(run.vpc().pc().Ram() + after, 0xEE, 160);
  ASSERT_EQ(run.Load("P.LBM", kAdapterVga), 0);
  EXPECT_EQ(run.vpc().LinearBytes(after, 160), std::string(160, '\xEE'));
  // Doubled to 400 pixels from byte 15; the last line's own bytes and its right margin up to the end.
  EXPECT_EQ(run.Image(kMonoImageBytes).substr(255 * 80), std::string(80, '\xFF'));
}

// On CGA every fourth line of a tall picture is merged into the line before: either line's set bit shows,
// inverted or not.
TEST(MonoConverterTest, SqueezedLinesCombineBothSources) {
  for (bool inverted : {false, true}) {
    PictureSpec picture = Filled(640, 256, 1, 0, inverted ? Rgb({255, 255, 255, 0, 0, 0}) : Rgb({0, 0, 0, 255, 255, 255}));
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 8; ++x) picture.indices[static_cast<size_t>(y) * 640 + (y % 80) * 8 + x] = 1;
    }
    PictureRun run({{"P.LBM", PictureIlbm(picture)}});
    ASSERT_EQ(run.Load("P.LBM", kAdapterCga), 0);
    const std::string image = run.Image(kMonoImageBytes);
    // The byte that shows a source's set pixels: 0xFF plainly, 0 when inverted. On inverted
    // output, merging therefore keeps either line's clear byte.
    const char set = inverted ? '\0' : '\xFF';
    for (int group = 0; group < 64; ++group) {
      const int stored = 2 + 3 * group;
      const std::vector<std::vector<int>> sources = {{4 * group}, {4 * group + 1}, {4 * group + 2, 4 * group + 3}};
      for (int k = 0; k < 3; ++k) {
        std::string expected(80, inverted ? '\xFF' : '\0');
        for (int source : sources[k]) expected[source % 80] = set;
        EXPECT_EQ(image.substr(static_cast<size_t>(stored + k) * 80, 80), expected) << "line " << stored + k;
      }
    }
  }
}

// The pattern row restarts with every picture, and its columns at the left edge of every stored line (a
// 320-pixel picture on Hercules starts at byte 20, with pattern byte 0).
TEST(MonoConverterTest, PatternPhaseRestartsPerPictureAndLine) {
  // Four colours: black, blue, red, white; blue is rank 1, level 5, whose rows differ from each other.
  const std::string cmap = Rgb({0, 0, 0, 0, 0, 170, 200, 0, 0, 255, 255, 255});
  PictureRun run({{"P.LBM", PictureIlbm(Filled(320, 8, 2, 1, cmap))}});
  for (int load = 0; load < 2; ++load) {
    ASSERT_EQ(run.Load("P.LBM", kAdapterHercules), 0);
    const std::string image = run.Image(kMonoImageBytes);
    const int top = (200 - 8) / 2;
    for (int y = 0; y < 8; ++y) {
      for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(static_cast<uint8_t>(image[static_cast<size_t>(top + y) * 80 + 20 + i]), DitherLevels[5][y % 6][i % 3])
            << "load " << load << " line " << y << " byte " << i;
      }
    }
  }
}

// An unchanged ArenaNextParagraph shows that a refused header allocates nothing.
TEST(MonoConverterTest, RefusalsLeaveNothingOutsideTheImage) {
  const struct {
    const char* what;
    uint16_t width, height;
    uint8_t planes;
    uint8_t adapter;
    ErrorCode code;
  } cases[] = {
      {"taller than the image", 640, 257, 1, kAdapterHercules, kHeaderRefused},
      {"taller than the image, colour", 320, 300, 3, kAdapterCga, kHeaderRefused},
      {"wider than the row buffer", 656, 10, 1, kAdapterCga, kHeaderRefused},
  };
  for (const auto& c : cases) {
    PictureRun run({{"P.LBM", PictureIlbm(Filled(c.width, c.height, c.planes, 1, BlackGreysWhite(1 << c.planes)))}});
    const uint16_t next = run.ArenaNextParagraph();
    EXPECT_EQ(run.Load("P.LBM", c.adapter), c.code) << c.what;
    EXPECT_EQ(run.ArenaNextParagraph(), next) << c.what;
  }
}

// Every byte value, each at a different place in the row: byte i becomes bytes 2i and 2i + 1 with each of
// its bits twice, leftmost first.
TEST(MonoConverterTest, DoubleRowDoublesEveryBitInPlace) {
  // Each pass fills half a line, 40 bytes. The values run from 0 to 279 and wrap when cast to a
  // byte, so every byte value appears.
  for (int start = 0; start < 256; start += kMonoLineBytes / 2) {
    uint8_t source[kMonoLineBytes / 2];
    for (int i = 0; i < kMonoLineBytes / 2; ++i) source[i] = static_cast<uint8_t>(start + i);
    std::memcpy(RowBuffer, source, sizeof source);
    DoubleRow();
    for (int i = 0; i < kMonoLineBytes / 2; ++i) {
      uint16_t expected = 0;
      for (int bit = 0; bit < 8; ++bit) {
        // Bit b of the source sets bits 2b and 2b + 1 of a 16-bit word, which is stored high byte
        // first. For example, 0x80 becomes 0xC000, stored as bytes 0xC0 and 0x00.
        if (source[i] & (1 << bit)) expected = static_cast<uint16_t>(expected | (3 << (2 * bit)));
      }
      ASSERT_EQ(RowBuffer[2 * i], expected >> 8) << "byte " << int{source[i]};
      ASSERT_EQ(RowBuffer[2 * i + 1], expected & 0xFF) << "byte " << int{source[i]};
    }
  }
  // RowBuffer and the other loader globals were written directly, so they are reset before later
  // tests load pictures.
  ResetIlbmLoaderState();
}

}  // namespace
