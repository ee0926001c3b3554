/*
 * Loads ILBM pictures built in memory through the reader's loaders inside a simulated PC, then
 * checks the loaded image and what DisplayPicture puts on each display card. Pattern makes the
 * pictures and palettes, and PictureRun holds the machine, loads a file for a given adapter, and
 * exposes the arena, the loaded image and screen memory. The ColourLoaderTest cases read the
 * globals that Load leaves behind: ColourRowBytes, PageImage and Palette. In the fixture, Show
 * must come first, because every other helper reads the run_, picture_ and image_ that it sets.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "display/adapter.h"
#include "display/hercules.h"
#include "machine/ega_card.h"
#include "machine/vga_card.h"
#include "picture/colour_loaders.h"
#include "picture/ilbm_loader.h"
#include "picture/mono_converter.h"
#include "picture/picture_display.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "core/view_state.h"
#include "tests/support/ilbm_writer.h"
#include "tests/support/picture_run.h"

namespace {

using testing_support::PictureIlbm;
using testing_support::PictureRun;
using testing_support::PictureSpec;

// A picture whose colour index changes from pixel to pixel and line to line, over all its colours.
PictureSpec Pattern(uint16_t width, uint16_t height, uint8_t planes) {
  PictureSpec picture{width, height, planes, {}, {}};
  // colours is 2 to the power of planes, and each colour gets three cmap bytes, so a 5-plane
  // palette is 32 colours and 96 bytes.
  const int colours = 1 << planes;
  for (int c = 0; c < colours; ++c) {
    // The components stay in byte range: c*8 reaches 248 at c = 31, and the third component is
    // masked to 8 bits.
    picture.cmap.push_back(static_cast<char>(c * 8));
    picture.cmap.push_back(static_cast<char>(255 - c * 8));
    picture.cmap.push_back(static_cast<char>((c * 37) & 0xFF));
  }
  for (int y = 0; y < height; ++y) {
    // For example, x = 4 and y = 1 with 16 colours gives (1 + 5 + 4) % 16 = 10, and the x*y term
    // stops one line from being a plain shift of the line before it.
    for (int x = 0; x < width; ++x) picture.indices.push_back(static_cast<uint8_t>((x / 3 + y * 5 + x * y) % colours));
  }
  return picture;
}

TEST(ColourLoaderTest, PlanarImageHoldsEveryPixel) {
  const struct {
    const char* what;
    uint16_t width, height;
    uint8_t planes, compression, masking;
    int row_bytes;
  } cases[] = {
      {"640x200, 4 planes", 640, 200, 4, 1, 0, 80},
      {"640x256, larger than a segment", 640, 256, 4, 1, 0, 80},
      {"320x200, 2 planes", 320, 200, 2, 1, 0, 40},
      {"320x200, uncompressed", 320, 200, 3, 0, 0, 40},
      {"320x200, with a mask plane", 320, 200, 4, 1, 1, 40},
      {"400 wide: wide rows", 400, 20, 4, 1, 0, 80},
      {"200 wide: narrow rows", 200, 20, 4, 1, 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PictureSpec picture = Pattern(c.width, c.height, c.planes);
    picture.compression = c.compression;
    picture.masking = c.masking;
    PictureRun run({{"P.LBM", PictureIlbm(picture)}});
    // The arena's first free paragraph before loading is where the planar image must begin.
    const uint16_t first = run.ArenaNextParagraph();
    ASSERT_EQ(run.Load("P.LBM", kAdapterVga), 0);
    // Rows are padded to 40 or 80 bytes. A 200-pixel row needs 25 bytes but gets 40, and a
    // 400-pixel row needs 50 but gets 80.
    EXPECT_EQ(ColourRowBytes, c.row_bytes);
    EXPECT_EQ(PageImage, first);
    // The arena grows by four planes of rows, counted in 16-byte paragraphs, whatever the plane
    // count. For example, 640x200 takes 200*4*80/16 = 4000 paragraphs, and a 2-plane 320x200
    // picture still takes 2000.
    EXPECT_EQ(run.ArenaNextParagraph(), first + c.height * 4 * c.row_bytes / 16);
    const std::vector<uint8_t> got = run.ColourIndices(static_cast<uint32_t>(c.row_bytes * 8), c.height);
    std::vector<uint8_t> expected;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.row_bytes * 8; ++x) {
        // Pixels in the row padding, past the picture's width, must read as colour 0.
        expected.push_back(x < c.width ? picture.indices[static_cast<size_t>(y) * c.width + x] : 0);
      }
    }
    ASSERT_EQ(got.size(), expected.size());
    // The index of the first mismatch is split by the padded row width. For example, index 650
    // with 640-pixel rows is reported as pixel 10,1.
    const size_t first_wrong = static_cast<size_t>(std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin());
    EXPECT_EQ(first_wrong, got.size()) << "first wrong pixel " << first_wrong % (c.row_bytes * 8) << ","
                                       << first_wrong / (c.row_bytes * 8);
  }
}

// The chunky image is always 320x200: narrower or shorter pictures leave black, wider or taller ones are cut.
TEST(ColourLoaderTest, ChunkyImageIs320By200) {
  const struct {
    uint16_t width, height;
  } cases[] = {{320, 200}, {320, 256}, {200, 100}, {400, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PictureSpec picture = Pattern(c.width, c.height, 5);
    PictureRun run({{"P.LBM", PictureIlbm(picture)}});
    ASSERT_EQ(run.Load("P.LBM", kAdapterVga), 0);
    std::string expected;
    for (int y = 0; y < kChunkyLines; ++y) {
      for (int x = 0; x < kChunkyWidth; ++x) {
        // A picture smaller than 320x200 leaves black outside itself, and a larger one is cut at
        // kChunkyWidth and kChunkyLines.
        const bool inside = x < c.width && y < c.height;
        expected.push_back(static_cast<char>(inside ? picture.indices[static_cast<size_t>(y) * c.width + x] : 0));
      }
    }
    EXPECT_EQ(run.Image(kChunkyImageBytes), expected);
    // The DAC takes all 32 colours as 6-bit values.
    for (int i = 0; i < 96; ++i) EXPECT_EQ(Palette.rgb[i], static_cast<uint8_t>(picture.cmap[i]) >> 2) << i;
  }
}

// At the smallest memory the reader starts with, the arena has about 45 KB: the one-bit image fits, the
// colour images do not, and a refused one leaves the arena and the page image handle as they were.
TEST(ColourLoaderTest, ImagesTheArenaCannotHoldAreRefused) {
  const struct {
    uint16_t width, height;
    uint8_t planes;
    ErrorCode code;
  } cases[] = {
      {640, 200, 4, 24},  // 64,000 bytes
      {640, 256, 4, 24},  // 81,920 bytes, allocated by paragraphs
      {320, 200, 5, 24},  // the 64,000-byte chunky image
      {640, 200, 1, 0},   // the 20,480-byte one-bit image
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.planes));
    PictureRun run({{"P.LBM", PictureIlbm(Pattern(c.width, c.height, c.planes))}}, "vga", 128);
    const uint16_t next = run.ArenaNextParagraph();
    // The handle is set to a known value first, so that a refused load can be seen to leave
    // PageImage untouched.
    PageImage = 0x1234;
    EXPECT_EQ(run.Load("P.LBM", kAdapterVga), c.code);
    if (c.code != 0) {
      // A refused image must not use up any arena paragraphs.
      EXPECT_EQ(run.ArenaNextParagraph(), next);
      EXPECT_EQ(PageImage, 0x1234);
    }
  }
}

TEST(ColourLoaderTest, EgaPaletteRegisterValues) {
  const struct {
    uint8_t red, green, blue, value;
  } cases[] = {
      {255, 128, 0, 0x26}, {0, 0, 0, 0x00}, {255, 255, 255, 0x3F}, {128, 0, 0, 0x04},
      {64, 0, 0, 0x20},    {0, 192, 0, 0x12}, {0, 0, 127, 0x08},   {0, 0, 63, 0x00},
  };
  // As the cases show, each component falls into levels with their own bits. Red 64 gives 0x20,
  // red 128 gives 0x04 and red 255 both; green 192 gives 0x12; blue 127 gives 0x08, and blue 63
  // gives nothing. So 255,128,0 gives 0x24 | 0x02 = 0x26.
  for (const auto& c : cases) {
    EXPECT_EQ(EgaPaletteValue(c.red, c.green, c.blue), c.value) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
  }
}

// What the screen holds after DisplayPicture, adapter by adapter.
class PictureDisplayTest : public ::testing::Test {
 protected:
  // Each call builds a new machine, so a loop of cases may call it again and again. The image is
  // captured after Load and before DisplayPicture runs, so screen checks compare against what the
  // loader produced.
  void Show(const std::string& card, uint8_t adapter, const PictureSpec& picture) {
    picture_ = picture;
    run_ = std::make_unique<PictureRun>(std::vector<testing_support::ImageEntry>{{"P.LBM", PictureIlbm(picture)}}, card);
    ASSERT_EQ(run_->Load("P.LBM", adapter), 0);
    // On the monochrome path, image_ holds kMonoImageBytes of the loaded image, which ImageLine
    // cuts into 80-byte lines.
    image_ = run_->Image(TakesMonochromePath() ? kMonoImageBytes : 0);
    run_->vpc().Run([] { DisplayPicture(); });
  }
  // This is the mode byte the BIOS keeps in its data segment, which shows the mode DisplayPicture
  // last set.
  int Mode() { return static_cast<uint8_t>(run_->vpc().Bytes(bios::kDataSegment, bios::kVideoModeByte, 1)[0]); }
  // dynamic_cast on a reference throws std::bad_cast if the simulated card is another type, so
  // these helpers need Show with the matching card name.
  machine::EgaCard& Ega() { return dynamic_cast<machine::EgaCard&>(run_->vpc().pc().Card()); }
  machine::VgaCard& Vga() { return dynamic_cast<machine::VgaCard&>(run_->vpc().pc().Card()); }
  std::string Linear(uint32_t linear, size_t count) { return run_->vpc().LinearBytes(linear, count); }
  std::string ImageLine(int line) { return image_.substr(static_cast<size_t>(line) * 80, 80); }
  // Plane k of a picture line as the planar loader keeps it.
  std::string PlaneRow(int y, int k, int row_bytes) {
    // Bit k of each index goes into byte x/8, most significant bit first. For example, pixel 9
    // with bit k set gives row[1] |= 0x40. Pixels past the picture's width stay 0.
    std::string row(static_cast<size_t>(row_bytes), '\0');
    for (int x = 0; x < picture_.width && x < row_bytes * 8; ++x) {
      if ((picture_.indices[static_cast<size_t>(y) * picture_.width + x] >> k) & 1) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    return row;
  }
  std::string ScreenPlane(int k, uint32_t offset, int count) {
    std::string out;
    // Reads count bytes of plane k straight from the card, starting at offset.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(Ega().PlaneByte(k, offset + i)));
    return out;
  }
  void ExpectMonoImageAtLine47() {
    EXPECT_EQ(Mode(), 0x10);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ScreenPlane(k, 47 * 80, kMonoImageBytes), image_) << "plane " << k;
    EXPECT_EQ(ScreenPlane(0, 46 * 80, 80), std::string(80, '\0'));
  }

  PictureSpec picture_;
  std::unique_ptr<PictureRun> run_;
  std::string image_;
};

TEST_F(PictureDisplayTest, SixteenColoursOnEga) {
  PictureSpec picture = Pattern(640, 200, 4);
  // Colour 5 gets 255,128,0, the first EgaPaletteValue case, so its attribute register must read
  // 0x26.
  picture.cmap.replace(5 * 3, 3, std::string("\xFF\x80\x00", 3));
  Show("ega", kAdapterEga, picture);
  EXPECT_EQ(Mode(), 0x0E);
  EXPECT_EQ(Ega().AttributeRegister(5), 0x26);
  for (uint8_t i = 0; i < 16; ++i) {
    const auto* rgb = reinterpret_cast<const uint8_t*>(picture.cmap.data() + 3 * i);
    EXPECT_EQ(Ega().AttributeRegister(i), EgaPaletteValue(rgb[0], rgb[1], rgb[2])) << int(i);
  }
  // Every seventh line is checked in all four planes. 80-byte rows match the 640-pixel lines of
  // mode 0Eh.
  for (int y = 0; y < 200; y += 7) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ScreenPlane(k, static_cast<uint32_t>(y) * 80, 80), PlaneRow(y, k, 80)) << y << "/" << k;
  }
}

TEST_F(PictureDisplayTest, SixteenColoursOnVga) {
  const struct {
    uint16_t width, height;
    uint8_t planes;
    int mode, row_bytes, screen_line_bytes, left;
  } cases[] = {
      {640, 200, 4, 0x0E, 80, 80, 0},
      {320, 200, 4, 0x0D, 40, 40, 0},
      {320, 200, 2, 0x0D, 40, 40, 0},
      {640, 256, 4, 0x10, 80, 80, 0},
      {320, 240, 3, 0x10, 40, 80, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.planes));
    Show("vga", kAdapterVga, Pattern(c.width, c.height, c.planes));
    EXPECT_EQ(Mode(), c.mode);
    // On VGA, the attribute registers map each index to itself and the colours go into the DAC as
    // 6-bit values. On EGA, by contrast, the registers hold the colours.
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(Vga().AttributeRegister(i), i);
    EXPECT_EQ(Vga().AttributeRegister(0x11), 0);  // overscan
    // Only as many DAC entries as the planes can name are checked.
    for (uint8_t i = 0; i < (1 << c.planes); ++i) {
      const auto* rgb = reinterpret_cast<const uint8_t*>(picture_.cmap.data() + 3 * i);
      EXPECT_EQ(Vga().DacEntry(i), (std::array<uint8_t, 3>{uint8_t(rgb[0] >> 2), uint8_t(rgb[1] >> 2), uint8_t(rgb[2] >> 2)}))
          << int(i);
    }
    for (int y = 0; y < c.height; y += 3) {
      for (int k = 0; k < c.planes; ++k) {
        // A 320-pixel picture in 640-wide mode 10h is centred across the line, (80 - 40) / 2 = 20
        // bytes, or 160 pixels, in. In these cases the lines have no vertical offset.
        EXPECT_EQ(ScreenPlane(k, static_cast<uint32_t>(y * c.screen_line_bytes + c.left), c.row_bytes), PlaneRow(y, k, c.row_bytes))
            << y << "/" << k;
      }
    }
  }
}

TEST_F(PictureDisplayTest, ThirtyTwoColoursOnVgaUseMode13) {
  Show("vga", kAdapterVga, Pattern(320, 200, 5));
  EXPECT_EQ(Mode(), 0x13);
  // 320x200 fills mode 13h's 64,000-byte linear frame exactly, so the picture's index list is the
  // screen byte for byte.
  std::string expected(picture_.indices.begin(), picture_.indices.end());
  EXPECT_EQ(Linear(0xA0000, kChunkyImageBytes), expected);
  for (uint8_t i = 0; i < 32; ++i) {
    const auto* rgb = reinterpret_cast<const uint8_t*>(picture_.cmap.data() + 3 * i);
    EXPECT_EQ(Vga().DacEntry(i), (std::array<uint8_t, 3>{uint8_t(rgb[0] >> 2), uint8_t(rgb[1] >> 2), uint8_t(rgb[2] >> 2)}));
  }
}

// Dithered, undoubled and centred: pixels 160-479 of screen lines 47-246.
TEST_F(PictureDisplayTest, ThirtyTwoColoursOnEgaAreDitheredInMode10) {
  Show("ega", kAdapterEga, Pattern(320, 200, 5));
  ExpectMonoImageAtLine47();
  // In each 80-byte line, bytes 0-19 are the 160-pixel left margin and bytes 20-59 are the 320
  // picture pixels.
  EXPECT_EQ(ImageLine(0).substr(0, 20), std::string(20, '\0'));
  EXPECT_NE(ImageLine(0).substr(20, 40), std::string(40, '\0'));
  EXPECT_EQ(ImageLine(200).substr(20), std::string(60, '\0'));
  for (int y = 201; y < 256; ++y) EXPECT_EQ(ImageLine(y), std::string(80, '\0')) << y;
}

TEST_F(PictureDisplayTest, OnePlaneTallPictureOnVgaUsesMode10) {
  Show("vga", kAdapterVga, Pattern(640, 256, 1));
  ExpectMonoImageAtLine47();
}

TEST_F(PictureDisplayTest, CgaShowsTheDoubledImageInMode6) {
  Show("cga", kAdapterCga, Pattern(320, 200, 5));
  EXPECT_EQ(Mode(), 6);
  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(Linear(0xB8000 + 80 * k, 80), ImageLine(2 * k)) << k;
    EXPECT_EQ(Linear(0xBA000 + 80 * k, 80), ImageLine(2 * k + 1)) << k;
  }
}

TEST_F(PictureDisplayTest, TallPictureOnHerculesShows258Lines) {
  Show("hercules", kAdapterHercules, Pattern(640, 256, 1));
  for (int g = 0; g < 85; ++g) {
    for (int bank = 0; bank < 3; ++bank) EXPECT_EQ(Linear(0xB8000 + 8192 * bank + 80 * g, 80), ImageLine(3 * g + bank)) << g;
  }
  EXPECT_EQ(Linear(0xB8000 + 6800, 80), ImageLine(255));
  EXPECT_EQ(Linear(0xB8000 + 8192 + 6800, 80), std::string(80, '\0'));
  EXPECT_EQ(Linear(0xB8000 + 16384 + 6800, 80), std::string(80, '\0'));
  machine::Frame frame;
  run_->vpc().pc().Card().Render(frame);
  EXPECT_EQ(frame.width, 640);
  // 86 rows of three banks give 258 lines, two more than the picture has.
  EXPECT_EQ(frame.height, 258);
  // The last two screen lines are blank, as the lines above the picture's dark pixels are.
  for (int y = 256; y < 258; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Bytes are RGBA: the colour channels must be 0 and alpha 255.
      for (int b = 0; b < 4; ++b) EXPECT_EQ(frame.rgba[static_cast<size_t>((y * 640 + x) * 4 + b)], b == 3 ? 255 : 0);
    }
  }
}

}  // namespace
